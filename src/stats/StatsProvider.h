#pragma once
// Exposes one item's stats to every stat reader on its object and below it: the character (its
// character item), each weapon holder (its weapon's item) and every projectile (copied from the
// launcher with CopyFromParent).
#include "engine/core/Event.h"
#include "engine/scene/Component.h"

#include <memory>

namespace Wavecity {

class StatsHandler;

class StatsProvider : public Engine::Component {
    WAVECITY_COMPONENT(StatsProvider)
public:
    // The exposed handler; none until a setup.
    std::shared_ptr<StatsHandler> Stats;
    // Raised by each setup: the readers below forget their handler and bind to the new one.
    Engine::Event<> onSetup;

    // Stats = stats, then onSetup.
    void Setup(std::shared_ptr<StatsHandler> stats);

    // Gives `newObj` (adding a provider when it has none) the handler of the nearest provider on
    // `parent` or above, and raises its onSetup. Nothing when there is no provider from `parent` up.
    static void CopyFromParent(Engine::SceneObject& parent, Engine::SceneObject& newObj);

    // A copy exposes nothing: the handler belongs to the running game.
};

} // namespace Wavecity
