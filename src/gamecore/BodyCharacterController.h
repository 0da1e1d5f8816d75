#pragma once
// The character's physics body: each physics step it moves at the requested velocity while contacts
// still act on it, and stays on the ground. After a hit or a revive the collider spends a moment on
// the no-collision layer ("PlayerOnlyWall": walls only).
#include "engine/math/Vector.h"
#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"

#include <cstdint>

namespace Engine {
class Body;
class Collider;
} // namespace Engine

namespace Wavecity {

class BodyCharacterController : public Engine::Component {
    WAVECITY_COMPONENT(BodyCharacterController)
public:
    Engine::ComponentHandle<Engine::Body> body;
    // The collider whose object changes layer while ghosting.
    Engine::ComponentHandle<Engine::Collider> collider;
    // Seconds of scaled time spent on the no-collision layer after a hit or a revive.
    float reviveNoCollisionTime = 1;
    // The velocity asked for (world units per second, height 0).
    Engine::Vector3 requestVelocity;
    // Resolved at creation from "PlayerOnlyWall" and "Player".
    int32_t layerNoCollision = -1;
    int32_t layerCollision = -1;

    // On: the component runs, the body is dynamic with continuous collision; off: the body is
    // kinematic (it stays where it is and pushes nothing).
    void SetActive(bool active);
    bool IsActive() const { return Enabled(); }
    void SetVelocity(const Engine::Vector3& v) { requestVelocity = v; }
    // The collider's object goes to the no-collision layer, or back to "Player".
    void SetNoCollision();
    void SetCollision();
    bool IsNoCollision() const;

    void VisitFields(Engine::FieldVisitor& v) override;

    // The object whose layer switches: the collider's, else this one.
    Engine::SceneObject* ColliderObject() const;

protected:
    void Awake() override;
    void FixedUpdate() override;
};

} // namespace Wavecity
