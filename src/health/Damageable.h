#pragma once
// The health of every body that can be hurt: the character, enemies and bosses. An integer pool,
// scaled incoming damage, an optional front shield, and events for setup, hits, death and
// destruction. All damage in the game goes through TakeDamages.
#include "engine/core/Event.h"
#include "engine/math/Vector.h"
#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"

#include <cstdint>

namespace Engine {
class Transform;
}

namespace Wavecity {

class Damageable : public Engine::Component {
    WAVECITY_COMPONENT(Damageable)
public:
    // Maximum HP: the template's value until a setup call replaces it.
    int32_t initHp = 1;
    // Effect templates: a survived hit (also the fallback of a blocked one), a blocked hit, the end.
    Engine::TemplateRef hitFx;
    Engine::TemplateRef hitShieldFx;
    Engine::TemplateRef destroyFx;
    // Destroy the object when HP reaches 0. The character keeps its object (it may be revived).
    bool destroyAtDeath = true;
    // Front shield: hits whose source lies less than angleNoDamage degrees from forward are blocked.
    bool RestrictDamageAngle = false;
    float angleNoDamage = 0;
    // Multiplier on incoming damage.
    float DamagesRatio = 1;

    // Raised with hitFx after a survived hit; the listener plays it.
    Engine::Event<Engine::TemplateRef> onPlayHitFx;
    Engine::Event<> onDie;
    Engine::Event<> onSetup;
    // (source, scaled damage) for every damaging hit: the full scaled damage, not what fitted.
    Engine::Event<Engine::Transform*, int32_t> onHit;
    // Raised just before the object is destroyed; a hard destroy (despawn, clean-up) is never a kill.
    Engine::Event<bool> onDestroy;

    int32_t InitHp() const { return initHp; }
    int32_t CurrentHp() const { return currentHp; }
    // Never below 0.
    void SetCurrentHp(int32_t hp);
    // CurrentHp / InitHp in floating point; 0 for a maximum of 0.
    float HpRatio() const;

    // Full health at `startHp`; raises onSetup.
    void SetupHp(int32_t startHp);
    // Maximum and current as given, without clamping; raises onSetup.
    void SetupRawHp(int32_t startHp, int32_t current);

    // A hit from `from` (may be null: no direction), coming along this position minus the source's.
    int32_t TakeDamages(int32_t damages, Engine::Transform* from, bool ignoreShield);
    // Applies a hit and returns the HP actually removed (at most what the body had). A dead body, a
    // damage of 0 or less after scaling and a blocked hit all return 0 and raise nothing.
    int32_t TakeDamages(int32_t damages, Engine::Transform* from, const Engine::Vector3& direction,
                        bool ignoreShieldAndRatio);
    // Raises onDestroy(hardDestroy), plays destroyFx at the object under its parent and destroys the
    // object (at the end of the frame, so later listeners of the same call still find it).
    void ForceDestroy(bool hardDestroy);

    void VisitFields(Engine::FieldVisitor& v) override;

protected:
    void Awake() override;

private:
    // Plays an effect template at this object; the shield effect faces the source.
    void PlayEffectAt(const Engine::TemplateRef& fx, const Engine::Vector3* lookDirection);

    int32_t currentHp = 1;
};

} // namespace Wavecity
