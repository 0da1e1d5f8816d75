/*
 * Registers the base pickup, its buff variant, the section spawner and the run's pickup registry
 * as component types. It adds no asset types, and the method registration is empty.
 */
#include "run/pickups/PickupsTypes.h"

#include "engine/assets/AssetRegistry.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/scene/MethodRegistry.h"
#include "gamecore/Pickup.h"
#include "run/pickups/BuffPickup.h"
#include "run/pickups/PickupSpawner.h"
#include "run/pickups/PickupsController.h"

namespace Wavecity {

void RegisterPickupsTypes(Engine::ComponentRegistry& components, Engine::AssetRegistry&) {
    components.Register<Pickup>();
    components.Register<BuffPickup>();
    components.Register<PickupSpawner>();
    components.Register<PickupsController>();
}

void RegisterPickupsMethods(Engine::MethodRegistry&) {}

} // namespace Wavecity
