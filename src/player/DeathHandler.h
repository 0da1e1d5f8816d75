#pragma once
// The character's side of health: contact with enemy hit zones becomes one-point hits spaced by a
// short invulnerability; god mode and timed protection ignore hits and death; and this is the single
// place where the character's death is declared (onDie) and undone (Revive).
#include "engine/core/Event.h"
#include "engine/physics/IContactListener.h"
#include "engine/scene/Fields.h"
#include "gamecore/CoreBehaviour.h"

#include <vector>

namespace Engine {
class Collider;
class SceneObject;
} // namespace Engine

namespace Wavecity {

class Damageable;

class DeathHandler : public CoreBehaviour, public Engine::IContactListener {
    WAVECITY_COMPONENT(DeathHandler)
public:
    Engine::ComponentHandle<Damageable> damageable;
    // Minimum game time between two contact hits.
    float invincibilityHitDelay = 0.5f;
    // Game time until which hits and death are ignored; 0 or less means never set.
    float protectUntil = -1;
    // Game time of the last contact hit.
    float lastHitTime = 0;
    // No contact damage, no death. Written directly by its users as well as through SetGodMode.
    bool godMode = false;

    Engine::Event<> onDie;
    Engine::Event<> onRevive;

    // Death declared and not yet revived.
    bool Dead() const { return dead; }
    // Protected now: protectUntil set and not yet reached.
    bool IsProtected() const;

    // Alive again, onRevive, then protected for the core definition's respawn protection.
    void Revive();
    // Protected for `duration` seconds from now; replaces the previous end even when earlier.
    void Protect(float duration);
    void SetGodMode(bool on) { godMode = on; }
    // Declares death, unless disabled, already dead, in god mode or protected.
    void DieNow();

    // One persisting trigger contact with `other` during a physics step (the contact dispatch calls
    // it for every collider still touching the character's).
    void OnTriggerStay(Engine::SceneObject& other);
    void OnTriggerStay(Engine::Collider& other) override;
    // The enemies' bodies hurt through a query rather than trigger pairs (at tens of thousands of
    // enemies the pairs cost more than the one character's overlap): each physics step every zone
    // on that layer touching one of the character's colliders counts as a persisting contact.
    void FixedUpdate() override;

    void VisitFields(Engine::FieldVisitor& v) override;

protected:
    void Start() override;

private:
    float Now() const;
    bool dead = false;
    // The character's own colliders (those on its layer), which the hurting zones are looked for on.
    std::vector<Engine::ComponentHandle<Engine::Collider>> ownColliders;
};

} // namespace Wavecity
