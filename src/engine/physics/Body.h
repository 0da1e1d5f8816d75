#pragma once
// A body in the collision world for its object: static (never moves), kinematic (moves with its
// velocity or by MovePosition, pushes dynamic bodies, is never pushed) or dynamic (moved by velocity,
// impulses and contacts). Colliders on the object and on its children (down to the next Body) move
// with it. After each physics step the object's x and z follow the body; its y is left alone.
//
//     { "type": "Body", "kind": "dynamic", "mass": 1, "continuous": false }
//
// Fields may be written directly (they are read back at every step) or through the setters, which
// apply at once. Velocity calls on a body that is not in a physics world yet are kept for when it is.
#include "engine/math/Vector.h"
#include "engine/physics/CollisionTypes.h"
#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"

#include <cstdint>

namespace Engine {

class PhysicsWorld;

// Authored as "static", "kinematic" or "dynamic".
inline const EnumTable& EnumNames(BodyKind) {
    static const EnumTable table("static, kinematic, dynamic",
                                 {BodyKind::Static, BodyKind::Kinematic, BodyKind::Dynamic});
    return table;
}

class Body : public Component {
    WAVECITY_COMPONENT(Body)
public:
    BodyKind kind = BodyKind::Dynamic;
    float mass = 1;          // dynamic bodies; a mass that is not positive counts as 1 (logged)
    bool continuous = false; // sweeps fast round colliders so that triggers crossed between steps fire

    void VisitFields(FieldVisitor& v) override;

    BodyKind Kind() const { return kind; }
    void SetKind(BodyKind k);
    float Mass() const { return mass; }
    void SetMass(float m);
    bool IsContinuous() const { return continuous; }
    void SetContinuous(bool on);

    Vector3 Velocity() const;
    void SetVelocity(const Vector3& v);
    // Changes the velocity by `delta` whatever the mass (dynamic bodies).
    void AddVelocityChange(const Vector3& delta);
    // Changes the velocity by impulse / mass (dynamic bodies).
    void AddImpulse(const Vector3& impulse);
    // Moves the body to `position` in the next step (swept from where it was when continuous); the
    // object follows after the step. Setting the transform instead is a teleport.
    void MovePosition(const Vector3& position);
    // The body's position in the collision world (the object's own position when it is in none).
    Vector3 Position() const;

    // True while the body is in a physics world.
    bool IsSimulated() const { return record != kNoRecord; }
    BodyId WorldId() const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;
    static constexpr uint32_t kNoRecord = 0xFFFFFFFFu;
    PhysicsWorld* World() const;

    uint32_t record = kNoRecord; // in the physics world of the scene
    Vector3 pendingVelocity;     // set before the body was simulated
};

} // namespace Engine
