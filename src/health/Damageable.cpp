/*
 * Keeps a body's hit points and carries each hit from scaling to its outcome. The short
 * TakeDamages works out a direction and calls the long one, which scales the damage, tests the
 * front shield, lowers currentHp and then raises the events; a killing hit may go on to
 * ForceDestroy. Listeners run inside the call, so they see the HP already lowered.
 */
#include "health/Damageable.h"

#include "engine/math/Mathf.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "gamecore/EffectPlayback.h"
#include "toolkit/audio/VibrationManager.h"

#include <algorithm>
#include <cmath>

namespace Wavecity {

void Damageable::VisitFields(Engine::FieldVisitor& v) {
    v.Field("initHp", initHp, Engine::FieldRule::Range(1, 1e9));
    v.Field("hitFx", hitFx);
    v.Field("hitShieldFx", hitShieldFx);
    v.Field("destroyFx", destroyFx);
    v.Field("destroyAtDeath", destroyAtDeath);
    v.Field("RestrictDamageAngle", RestrictDamageAngle);
    v.Field("angleNoDamage", angleNoDamage);
    v.Field("DamagesRatio", DamagesRatio, Engine::FieldRule::AtLeast(0));
}

void Damageable::Awake() {
    currentHp = std::max(initHp, 0);
}

// There is no upper limit here: a value above initHp makes HpRatio exceed 1.
void Damageable::SetCurrentHp(int32_t hp) {
    currentHp = std::max(hp, 0);
}

float Damageable::HpRatio() const {
    // A body set up with no health has no ratio to show: 0 rather than a division by zero.
    return initHp > 0 ? float(currentHp) / float(initHp) : 0.0f;
}

void Damageable::SetupHp(int32_t startHp) {
    currentHp = startHp;
    initHp = startHp;
    onSetup.Raise();
}

void Damageable::SetupRawHp(int32_t startHp, int32_t current) {
    currentHp = current;
    initHp = startHp;
    onSetup.Raise();
}

int32_t Damageable::TakeDamages(int32_t damages, Engine::Transform* from, bool ignoreShield) {
    Engine::Vector3 direction;
    if (from) direction = GetTransform().Position() - from->Position();
    return TakeDamages(damages, from, direction, ignoreShield);
}

int32_t Damageable::TakeDamages(int32_t damages, Engine::Transform* from, const Engine::Vector3& direction,
                                bool ignoreShieldAndRatio) {
    if (currentHp <= 0) return 0;
    const float ratio = ignoreShieldAndRatio ? 1.0f : DamagesRatio;
    // Saturating truncation: a huge ratio times a big blast stays a defined (maximal) hit.
    const int32_t scaled = Engine::Mathf::TruncToInt(ratio * float(damages));
    // The fraction is cut off before this test: at a ratio of 0.5, 3 damage becomes 1, while 1
    // damage becomes 0 and the hit ends here.
    if (scaled <= 0) return 0;

    if (RestrictDamageAngle && !ignoreShieldAndRatio) {
        Engine::Vector3 flat{direction.x, 0, direction.z};
        const float length = flat.Magnitude();
        const Engine::Vector3 n = length > 1e-5f ? flat / length : Engine::Vector3::Zero();
        const Engine::Vector3 forward = GetTransform().Forward();
        // The direction runs from the source to the body, so its reverse points at the source: for
        // an upright body, a source straight ahead gives 0 degrees and one at its side 90.
        const Engine::Vector3 toSource = -n;
        float angle = 0;
        const float lengths = forward.Magnitude() * toSource.Magnitude();
        // Without a horizontal direction the angle stays 0, so the hit counts as coming from the
        // front.
        if (lengths >= 1e-15f) {
            // Rounding can push the quotient just past 1, where acos would return NaN.
            const float c = std::clamp(Engine::Vector3::Dot(forward, toSource) / lengths, -1.0f, 1.0f);
            angle = std::acos(c) * 57.29578f;
        }
        if (angle < angleNoDamage) {
            PlayEffectAt(hitShieldFx ? hitShieldFx : hitFx, &n);
            return 0;
        }
    }

    const int32_t old = currentHp;
    currentHp = std::max(old - scaled, 0);
    onHit.Raise(from, scaled);
    if (currentHp <= 0) {
        Toolkit::VibrationManager::Vibrate(Toolkit::VibrationType::SMALL);
        if (destroyAtDeath) ForceDestroy(false);
        onDie.Raise();
    } else {
        onPlayHitFx.Raise(hitFx);
    }
    // With 3 HP left and a scaled damage of 10, onHit reports 10 and this returns 3.
    return old - currentHp;
}

void Damageable::ForceDestroy(bool hardDestroy) {
    onDestroy.Raise(hardDestroy);
    // Tested after the event, since a listener may have detached the component meanwhile.
    if (!IsAttached()) return;
    PlayEffectAt(destroyFx, nullptr);
    Object().Destroy();
}

void Damageable::PlayEffectAt(const Engine::TemplateRef& fx, const Engine::Vector3* lookDirection) {
    if (!fx || !IsAttached()) return;
    Engine::Transform& self = GetTransform();
    // The effect goes under the object's parent, so it is not a child of the object that
    // ForceDestroy is about to remove.
    Engine::SceneObject* parent = Object().Parent();
    Engine::Quaternion rotation = self.Rotation();
    if (lookDirection) {
        const Engine::Vector3 look = -*lookDirection;
        rotation = look.SqrMagnitude() > 0 ? Engine::Quaternion::LookRotation(look, Engine::Vector3::Up())
                                           : Engine::Quaternion::Identity();
    }
    Engine::SceneObject* instance = PlayEffectInstance(fx, GetScene(), parent, self.Position(), rotation);
    if (instance && lookDirection) instance->GetTransform().SetLocalScale(Engine::Vector3::One());
}

} // namespace Wavecity
