#include "run/pickups/PickupSpawner.h"

#include "engine/core/Log.h"
#include "gamecore/Pickup.h"
#include "run/pickups/PickupsController.h"
#include "toolkit/random/RandomExtensions.h"
#include "toolkit/random/RandomPoolUtils.h"

namespace Wavecity {

void PickupSpawner::Awake() {
    // Its own unseeded generator: what a section holds may vary from one build to the next without
    // moving the level's own draws.
    Toolkit::Random own;
    PickupsController* registry = GetComponentInParent<PickupsController>(true);
    if (!registry) {
        Engine::Log::ErrorIn(Object().Path(), "Missing pickup controller in PickupSpawner parents");
        return;
    }
    if (pickupToSpawn.empty()) return;
    const PickupPoolDef drawn = Toolkit::RandomPoolUtils::DrawElementFromPool(own, pickupToSpawn);
    if (!drawn.prefab) return;
    Pickup* placed =
        registry->SpawnPickup(drawn.prefab, Object().Parent(), GetTransform().Position(), randomRadius, own);
    if (!placed) return;
    placed->qty = Toolkit::RandomExtensions::MinMax(own, drawn.contentQtyMin, drawn.contentQtyMax);
    placed->GetTransform().SetRotation(Engine::Quaternion::Identity());
}

} // namespace Wavecity
