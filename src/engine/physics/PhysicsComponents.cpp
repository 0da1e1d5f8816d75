/*
 * Hands the four concrete physics component types to the registry, with one Register call for
 * each.
 */
#include "engine/physics/PhysicsComponents.h"

#include "engine/assets/ComponentRegistry.h"

namespace Engine {

void RegisterPhysicsComponents(ComponentRegistry& registry) {
    registry.Register<Body>();
    registry.Register<SphereCollider>();
    registry.Register<CapsuleCollider>();
    registry.Register<BoxCollider>();
}

} // namespace Engine
