/*
 * Animates an object by code: pure functions of time or phase give offsets, angles and scales, and
 * the component applies them on top of the local pose recorded in Awake. LateUpdate measures how
 * far the source object moved, turns that into stride phase and walk strength, adds hover and
 * spin, and writes position and rotation whole, so changes others make to them are overwritten.
 * Spawn scale and hit flash run on their own clocks, which PlaySpawn and Hit merely rewind. Start
 * collects the renderers that the flash is sent to.
 */
#include "engine/render/ProceduralMotion.h"

#include "engine/render/MeshRenderer.h"
#include "engine/scene/Fields.h"

#include <algorithm>
#include <cmath>

namespace Engine::Motion {

namespace {
constexpr float kTwoPi = 6.2831853f;
}

Vector3 WalkBob(float phase, float amount, float height, float sway) {
    amount = std::clamp(amount, 0.0f, 1.0f);
    // Two steps per stride: the body rises on each, and sways once per stride.
    float up = std::fabs(std::sin(phase * kTwoPi)) * height * amount;
    float side = std::sin(phase * kTwoPi) * sway * amount;
    return {side, up, 0};
}

Quaternion WalkLean(float amount, float maxDegrees) {
    return Quaternion::AngleAxis(std::clamp(amount, 0.0f, 1.0f) * maxDegrees, Vector3::Right());
}

float HitFlash(float sinceHit, float duration) {
    if (sinceHit < 0 || duration <= 0 || sinceHit >= duration) return 0;
    float t = sinceHit / duration;
    // Squared, so the flash drops fast at first: 0.05 s into 0.2 s gives 0.75 * 0.75 = 0.5625.
    return (1 - t) * (1 - t);
}

float SpawnScale(float sinceSpawn, float duration) {
    if (sinceSpawn <= 0) return 0;
    if (duration <= 0 || sinceSpawn >= duration) return 1;
    // Ease out with an overshoot ("back" easing) that lands exactly on 1.
    float t = sinceSpawn / duration - 1;
    // With t running from -1 to 0 the curve starts at 0, is already about 1.09 halfway, and ends
    // at 1.
    const float c = 1.70158f;
    return 1 + (c + 1) * t * t * t + c * t * t;
}

float Pulse(float since, float duration, float amount) {
    if (since < 0 || duration <= 0 || since >= duration) return 1;
    return 1 + amount * std::sin(since / duration * 3.14159265f);
}

float Hover(float time, float height, float period) {
    if (period <= 0) return 0;
    // Maps the sine to 0..height: time 0 starts at half the height, and a quarter period reaches
    // the top.
    return (std::sin(time / period * kTwoPi) * 0.5f + 0.5f) * height;
}

} // namespace Engine::Motion

// ---------------------------------------------------------------------------------------------------
// The component

namespace Engine {

void ProceduralMotion::VisitFields(FieldVisitor& v) {
    v.Field("walk", walk);
    v.Field("speedSource", speedSource);
    v.Field("fullSpeed", fullSpeed);
    v.Field("strideLength", strideLength);
    v.Field("bobHeight", bobHeight);
    v.Field("sway", sway);
    v.Field("leanDegrees", leanDegrees);
    v.Field("spawnScaleUp", spawnScaleUp);
    v.Field("spawnDuration", spawnDuration);
    v.Field("hitFlashColor", hitFlashColor);
    v.Field("hitFlashDuration", hitFlashDuration);
    v.Field("hover", hover);
    v.Field("hoverHeight", hoverHeight);
    v.Field("hoverPeriod", hoverPeriod);
    v.Field("spinSpeed", spinSpeed);
}

SceneObject* ProceduralMotion::Source() const {
    if (SceneObject* s = speedSource.Get()) return s;
    SceneObject* parent = Object().Parent();
    // Measuring the parent keeps the bob and sway written to this object out of the measured
    // speed.
    return parent ? parent : &Object();
}

// The rest scale has to be taken before OnEnable shrinks the object to zero, or the spawn would
// grow it to nothing.
void ProceduralMotion::Awake() {
    const Transform& t = GetTransform();
    restPosition = t.LocalPosition();
    restRotation = t.LocalRotation();
    restScale = t.LocalScale();
}

void ProceduralMotion::OnEnable() {
    lastSourcePosition = Source()->GetTransform().Position();
    speed = amount = 0;
    // Stands for a hit long past, so no flash shows; LateUpdate does not advance the clock from
    // 1e8 up.
    sinceHit = 1e9f;
    sinceSpawn = 0;
    spawnDone = false;
    if (spawnScaleUp && spawnDuration > 0) {
        // Hidden until the first frame grows it, so a spawn never shows a full-size frame first.
        GetTransform().SetLocalScale(restScale * 0.0f);
    }
    if (flashShown) ApplyFlash(0);
}

void ProceduralMotion::Start() {
    std::vector<MeshRenderer*> found;
    GetComponentsInChildren(found, true);
    renderers.clear();
    renderers.reserve(found.size());
    for (MeshRenderer* r : found)
        renderers.push_back(HandleOf(r));
}

void ProceduralMotion::Hit() {
    sinceHit = 0;
}

void ProceduralMotion::PlaySpawn() {
    sinceSpawn = 0;
    spawnDone = false;
}

float ProceduralMotion::FlashStrength() const {
    return Motion::HitFlash(sinceHit, hitFlashDuration);
}

void ProceduralMotion::ApplyFlash(float strength) {
    for (const auto& h : renderers)
        if (MeshRenderer* r = h.Get()) r->SetFlash(hitFlashColor, strength);
    flashShown = strength > 0;
}

void ProceduralMotion::LateUpdate() {
    float dt = GetTime().DeltaTime();
    Transform& t = GetTransform();

    Vector3 position = restPosition;
    Quaternion rotation = restRotation;
    if (walk) {
        Vector3 now = Source()->GetTransform().Position();
        Vector3 moved = now - lastSourcePosition;
        // Updated on paused frames too, so movement during a pause does not count as one large
        // step afterwards.
        lastSourcePosition = now;
        float distance = std::sqrt(moved.x * moved.x + moved.z * moved.z);
        // A paused frame (no time) keeps the last pose; a teleport (a respawn, a pool) is no stride.
        if (dt > 0) {
            speed = distance / dt;
            // With fullSpeed 5, a move of 3 in 0.02 s is 150 per second, above the limit of 20, so
            // it adds neither speed nor phase.
            if (fullSpeed > 0 && speed > fullSpeed * 4) speed = 0, distance = 0;
            amount = fullSpeed > 0 ? std::clamp(speed / fullSpeed, 0.0f, 1.0f) : 0;
            if (strideLength > 0) phase = std::fmod(phase + distance / strideLength, 1.0f);
        }
        position += Motion::WalkBob(phase, amount, bobHeight, sway);
        rotation = restRotation * Motion::WalkLean(amount, leanDegrees);
    }
    if (hover) {
        hoverTime += dt;
        position.y += Motion::Hover(hoverTime, hoverHeight, hoverPeriod);
    }
    if (spinSpeed != 0) {
        spinAngle = std::fmod(spinAngle + spinSpeed * dt, 360.0f);
        rotation = rotation * Quaternion::Euler(0, spinAngle, 0);
    }
    t.SetLocalPositionAndRotation(position, rotation);

    // The scale is touched only while the spawn plays, so game code may size the visual after it.
    if (spawnScaleUp && !spawnDone) {
        sinceSpawn += dt;
        t.SetLocalScale(restScale * Motion::SpawnScale(sinceSpawn, spawnDuration));
        spawnDone = sinceSpawn >= spawnDuration;
    }

    if (sinceHit < 1e8f) sinceHit += dt;
    float flash = FlashStrength();
    // The extra call with 0 after the flash has ended clears the renderers; after that they are
    // left alone until the next hit.
    if (flash > 0 || flashShown) ApplyFlash(flash);
}

} // namespace Engine
