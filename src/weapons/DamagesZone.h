#pragma once
// An area that hurts whatever stands in it: on entry and then every `repeatDamagesDelayUp` seconds,
// per body. Leaving and coming back does not reset a body's interval.
#include "engine/physics/IContactListener.h"
#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"
#include "stats/FloatValue.h"

#include <vector>

namespace Engine {
class SceneObject;
}

namespace Wavecity {

class Damageable;

class DamagesZone : public Engine::Component, public Engine::IContactListener {
    WAVECITY_COMPONENT(DamagesZone)
public:
    struct TouchingData {
        Engine::ComponentHandle<Damageable> damageable;
        bool isTouching = false;
        double lastDamageTime = -1;
    };

    FloatValue damagesUp{2, {}};
    FloatValue repeatDamagesDelayUp{0.5f, {}};
    // Multiplies every hit (the damage buff, from the weapon carrying the zone).
    float damagesRatio = 1;
    std::vector<TouchingData> touchingCache;

    void ContactBegin(Engine::SceneObject& other);
    void ContactEnd(Engine::SceneObject& other);

    void OnTriggerEnter(Engine::Collider& other) override;
    void OnTriggerExit(Engine::Collider& other) override;
    void OnCollisionEnter(Engine::Collider& other) override;
    void OnCollisionExit(Engine::Collider& other) override;

    void VisitFields(Engine::FieldVisitor& v) override;

protected:
    void Update() override;
    // A zone switched off hears no contact end: every body counts as gone, and one still there when
    // the zone comes back is touched anew by its contact's start.
    void OnDisable() override;

private:
    TouchingData* Find(const Damageable* damageable);
    void Evaluate(TouchingData& data);
    void Forget(const Engine::ComponentHandle<Damageable>& handle);
};

} // namespace Wavecity
