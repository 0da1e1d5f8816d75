#pragma once
// The base of the collider components. A collider follows its object's world position, yaw (the turn
// of its forward about the vertical axis) and scale (a zero scale touches nothing), is attached to the
// nearest Body on its object or its parents (static without one), sits on its object's layer, and
// takes part while it is enabled on an active object. `isTrigger` and the shape fields may change at
// run time; they are read back at every step (the setters apply at once).
//
//     { "type": "SphereCollider", "radius": 0.5, "center": [0, 0.5, 0], "isTrigger": true }
//
// `center` is in the object's frame, scaled with it.
#include "engine/math/Vector.h"
#include "engine/physics/CollisionTypes.h"
#include "engine/scene/Component.h"

#include <cstdint>

namespace Engine {

class Body;
class PhysicsWorld;

class Collider : public Component {
public:
    bool isTrigger = false;
    Vector3 center;

    void VisitFields(FieldVisitor& v) override;

    bool IsTrigger() const { return isTrigger; }
    void SetIsTrigger(bool on);
    // The body this collider moves with (null: a static collider, or not in a physics world).
    Body* AttachedBody() const;
    // The shape as authored, in the object's frame before its scale.
    virtual ColliderShape Shape() const = 0;

    bool IsSimulated() const { return record != kNoRecord; }
    ColliderId WorldId() const;

protected:
    Collider() = default;
    // Shape setters call this so that the world sees the change at once.
    void ShapeChanged();

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;
    static constexpr uint32_t kNoRecord = 0xFFFFFFFFu;
    PhysicsWorld* World() const;

    uint32_t record = kNoRecord;
};

} // namespace Engine
