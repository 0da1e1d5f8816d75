#pragma once
// Drives an enemy's animation state and plays the motion that shows it. Each frame the state gets the
// body's speed ("MoveSpeed"); a hit fires "Hit" and an attack (charges, bosses) "SpecialAttack". The
// component is also the motion that reads them, on its model (a child holding the enemy's meshes):
// the model bobs, sways and leans with the speed, flashes and squashes on a hit and stretches forward
// on an attack.
//
//     { "name": "Visual", "components": [ { "type": "AiAnim", "model": "Visual/Model", "bobHeight": 0.1 } ],
//       "children": [ { "name": "Model", "children": [ ...the meshes... ] } ] }
//
// The state is the component's own animator unless the model carries an AnimatorComponent (for
// events wired in data); the walk is played here from the agent's own speed, which a crowd can
// afford, unless the model carries a ProceduralMotion, which then walks and flashes it instead.
#include "engine/math/Color.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"
#include "engine/render/Animator.h"
#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"

#include <cstdint>
#include <vector>

namespace Engine {
class AnimatorComponent;
class MeshRenderer;
class ProceduralMotion;
class Transform;
} // namespace Engine

namespace Wavecity {

class AI;

class AiAnim : public Engine::Component {
    WAVECITY_COMPONENT(AiAnim)
public:
    // The enemy; found among the parents when left empty.
    Engine::ComponentHandle<AI> ai;
    // An animator component holding the state; found on this object or its children when left empty.
    // The parameters set here ("MoveSpeed" float, "Hit" and "SpecialAttack" triggers) are declared at
    // creation when it lacks them.
    Engine::ComponentHandle<Engine::AnimatorComponent> animator;
    // A procedural motion that walks and flashes the model instead; found like the animator.
    Engine::ComponentHandle<Engine::ProceduralMotion> motion;
    // The object that moves: the motion's object when empty, else this object's first child.
    Engine::ObjectHandle model;

    // ---- the walk: units per second of a full bob (0: the agent's top speed), units per stride,
    // bob height, side sway and forward lean in degrees at full speed.
    float fullSpeed = 0;
    float strideLength = 1;
    float bobHeight = 0.08f;
    float sway = 0.04f;
    float leanDegrees = 8;
    // ---- reactions: the flash of the model's renderers on a hit, the squash of a hit (flattened by
    // this fraction, widened by half as much) and the stretch forward of an attack, over their times.
    Engine::Color hitFlashColor = Engine::Color::White();
    float hitFlashDuration = 0.12f;
    // The flash's peak (1: the flash colour alone) and the least time between two flashes' starts: a
    // body under steady fire (a boss) pulses instead of staying lit.
    float hitFlashStrength = 1;
    float hitFlashInterval = 0;
    float hitSquash = 0.25f;
    float hitSquashDuration = 0.18f;
    float attackStretch = 0.35f;
    float attackStretchDuration = 0.4f;

    // The animation state used when there is no AnimatorComponent.
    Engine::Animator anim;
    // How many times the attack trigger fired.
    int specialAttackCount = 0;
    // Speed last handed to the animator ("MoveSpeed"); it is handed on again when it changes by more
    // than kSpeedStep, or drops to 0.
    float moveSpeed = 0;
    static constexpr float kSpeedStep = 0.05f;

    // The state; a trigger set through it is read at the next frame.
    Engine::Animator& Anim();
    const Engine::Animator& Anim() const;

    // Fires the attack trigger "SpecialAttack".
    void SpecialAttack();
    // The squash (below 1) or stretch (above 1) of the model along its height now; 1 at rest.
    float CurrentSquash() const { return currentSquash; }
    // The walk's share of its full bob now (0 standing, 1 at full speed).
    float WalkAmount() const { return walkAmount; }
    // The strength of the hit flash shown now (0..1).
    float FlashStrength() const { return flashShown; }

    void VisitFields(Engine::FieldVisitor& v) override;

protected:
    void Awake() override;
    void Start() override;
    void Update() override;

private:
    void OnHit(Engine::Transform* from, int32_t damage);
    Engine::Transform* Model() const;
    void Walk(const AI& enemy, Engine::Transform& t, float dt);
    void Flash(float strength);
    void Squash(Engine::Transform& t, float dt);

    Engine::Vector3 restPosition;
    Engine::Quaternion restRotation;
    Engine::Vector3 restScale = Engine::Vector3::One();
    Engine::Quaternion leanRotation;
    float leanAmount = 0; // the walk amount leanRotation was made for
    float phase = 0;
    float walkAmount = 0;
    bool posed = false;    // the model is off its rest pose
    float sinceFlash = -1; // seconds since the running flash began; below 0 when none runs
    float flashShown = 0;
    float sinceFlashStart = 1e6f;
    float sinceHit = -1;    // the same for the squash of a hit
    float sinceAttack = -1; // and for the stretch of an attack
    float currentSquash = 1;
    bool triggerFired = false; // the own state was handed out for a change since the last frame
    std::vector<Engine::ComponentHandle<Engine::MeshRenderer>> renderers; // the model's, for the flash
};

} // namespace Wavecity
