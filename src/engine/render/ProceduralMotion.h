#pragma once
// Motion without clips: small pure functions of time that models apply to their visual transform.
// Same inputs, same pose, on every build and with or without a window. The ProceduralMotion
// component below applies them to an object.
#include "engine/math/Color.h"
#include "engine/math/Quaternion.h"
#include "engine/scene/Component.h"

#include <vector>

namespace Engine::Motion {

// Vertical bob and side sway of a walking body: `phase` advances with distance walked, `amount` is
// 0 standing to 1 at full speed. Returns the local offset of the visual.
Vector3 WalkBob(float phase, float amount, float height = 0.08f, float sway = 0.04f);
// A lean into the direction of travel (degrees about the local right axis), from the speed ratio.
Quaternion WalkLean(float amount, float maxDegrees = 8);
// Strength of a hit flash `sinceHit` seconds after the hit: 1 at once, fading to 0 at `duration`.
float HitFlash(float sinceHit, float duration = 0.12f);
// Scale of a spawning object `sinceSpawn` seconds after it appeared: from 0 up through a small
// overshoot to 1 at `duration`, and 1 after.
float SpawnScale(float sinceSpawn, float duration = 0.35f);
// A squash-and-stretch pulse (pickups, buttons): 1 at rest, peaking at 1 + `amount` mid-way.
float Pulse(float since, float duration = 0.25f, float amount = 0.2f);
// Idle hover of a pickup: a slow bob height.
float Hover(float time, float height = 0.15f, float period = 1.2f);

} // namespace Engine::Motion

namespace Engine {

class MeshRenderer;

// Makes a character or an enemy read well without clips. Put it on the visual child of a moving
// object: it owns that child's local position, rotation and scale (the rest pose is what the
// template authored; the scale only while the spawn plays), and:
//   - bobs, sways and leans it with the horizontal speed of `speedSource` (the parent when empty);
//   - scales it up from 0 with a small overshoot each time it is enabled (a spawn, a pooled reuse);
//   - flashes its MeshRenderers (its own and its children's) on Hit();
//   - hovers it up and down when `hover` is on, and turns it at `spinSpeed` (pickups).
//
//     { "name": "Visual", "components": [ { "type": "ProceduralMotion", "fullSpeed": 4.5 },
//                                         { "type": "MeshRenderer", "mesh": "capsule" } ] }
//
// Runs in LateUpdate on scaled time, after game code moved the object.
class ProceduralMotion : public Component {
    WAVECITY_COMPONENT(ProceduralMotion)
public:
    bool walk = true;
    ObjectHandle speedSource;
    float fullSpeed = 5;    // units per second at which the bob is at its full amount
    float strideLength = 1; // units walked per stride (two bobs)
    float bobHeight = 0.08f;
    float sway = 0.04f;
    float leanDegrees = 8;
    bool spawnScaleUp = true;
    float spawnDuration = 0.35f;
    Color hitFlashColor = Color::White();
    float hitFlashDuration = 0.12f;
    bool hover = false;
    float hoverHeight = 0.15f;
    float hoverPeriod = 1.2f;
    // A turn about the local up axis, degrees per second (a coin, a gem); 0 for none.
    float spinSpeed = 0;

    void VisitFields(FieldVisitor& v) override;

    // Starts a hit flash (again from full strength when one is running).
    void Hit();
    // Plays the spawn scale-up again.
    void PlaySpawn();
    // The speed measured last frame and the bob amount (0..1) it gave.
    float Speed() const { return speed; }
    float WalkAmount() const { return amount; }
    // The flash strength shown now (0..1).
    float FlashStrength() const;

protected:
    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void LateUpdate() override;

private:
    SceneObject* Source() const;
    void ApplyFlash(float strength);

    Vector3 restPosition;
    Quaternion restRotation;
    Vector3 restScale = Vector3::One();
    Vector3 lastSourcePosition;
    float phase = 0;
    float speed = 0;
    float amount = 0;
    float sinceSpawn = 0;
    bool spawnDone = true;
    float sinceHit = 1e9f;
    float hoverTime = 0;
    float spinAngle = 0;
    bool flashShown = false;
    std::vector<ComponentHandle<MeshRenderer>> renderers;
};

} // namespace Engine
