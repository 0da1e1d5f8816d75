#pragma once
// Every physics component in one include, and their registration for templates:
//     Engine::RegisterPhysicsComponents(assets.ComponentTypes());
// lets a template write {"type": "Body", "kind": "dynamic"} or {"type": "SphereCollider", "radius": 0.5}.
#include "engine/physics/Body.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/IContactListener.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/SphereCollider.h"

namespace Engine {

class ComponentRegistry;

// Registers Body, SphereCollider, CapsuleCollider and BoxCollider.
void RegisterPhysicsComponents(ComponentRegistry& registry);

} // namespace Engine
