/*
 * Hands a stats handler to a provider, or shares one provider's handler with a new object.
 */
#include "stats/StatsProvider.h"

#include "engine/scene/SceneObject.h"
#include "stats/StatsHandler.h"

namespace Wavecity {

void StatsProvider::Setup(std::shared_ptr<StatsHandler> stats) {
    Stats = std::move(stats);
    // Raised after the assignment, because readers rebind from Stats inside this event.
    onSetup.Raise();
}

void StatsProvider::CopyFromParent(Engine::SceneObject& parent, Engine::SceneObject& newObj) {
    StatsProvider* found = parent.GetComponentInParent<StatsProvider>(true);
    if (!found) return;
    StatsProvider* target = newObj.GetComponent<StatsProvider>();
    if (!target) target = newObj.AddComponent<StatsProvider>();
    // Both providers now hold the same handler, so later recalculations reach both.
    target->Setup(found->Stats);
}

} // namespace Wavecity
