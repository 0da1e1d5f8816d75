/*
 * Moves a focus point toward the target, places the camera at a fixed offset from it and adds the
 * sum of the running shakes. Shakes live in a fixed set of slots that age in Update; Offset only
 * reads them. The shake never feeds back into the focus, so it leaves no drift behind.
 */
#include "engine/render/FollowCamera.h"

#include <cmath>

namespace Engine {

void CameraShake::SetEnabled(bool on) {
    enabled = on;
    if (!on) Clear();
}

void CameraShake::Shake(float amplitude, float duration, float frequency) {
    // A positive duration is required because Offset divides by it.
    if (!enabled || amplitude <= 0 || duration <= 0) return;
    // Take a free slot, or the one closest to its end.
    Entry* slot = &entries[0];
    float bestRemaining = 1e30f;
    for (auto& e : entries) {
        if (!e.live) {
            slot = &e;
            break;
        }
        float remaining = e.duration - e.age;
        if (remaining < bestRemaining) bestRemaining = remaining, slot = &e;
    }
    // Each shake starts at its own phase so that two at once don't cancel out.
    ++phaseCounter;
    *slot = Entry{amplitude, duration, frequency, 0, float(phaseCounter) * 2.39996f, true};
}

void CameraShake::Update(float deltaTime) {
    for (auto& e : entries) {
        if (!e.live) continue;
        e.age += deltaTime;
        if (e.age >= e.duration) e.live = false;
    }
}

void CameraShake::Clear() {
    for (auto& e : entries)
        e.live = false;
}

bool CameraShake::IsShaking() const {
    for (const auto& e : entries)
        if (e.live) return true;
    return false;
}

Vector3 CameraShake::Offset() const {
    Vector3 sum;
    if (!enabled) return sum;
    for (const auto& e : entries) {
        if (!e.live) continue;
        // Fades with the square of the remaining time: halfway through, amplitude 1 is down to
        // 0.25. Update retires an entry once its age reaches the duration, so a live one never
        // decays below zero.
        float decay = 1 - e.age / e.duration;
        float a = e.amplitude * decay * decay;
        float t = e.age * e.frequency * 6.2831853f + e.phase;
        // Incommensurate rates per axis read as noise rather than a circle.
        sum += Vector3{std::sin(t), std::sin(t * 1.31f + 1.7f) * 0.6f, std::sin(t * 0.87f + 4.1f)} * a;
    }
    return sum;
}

void FollowCamera::Snap(const Vector3& target) {
    focus = target;
    Place();
}

void FollowCamera::Update(const Vector3& target, float deltaTime) {
    if (smoothTime <= 0 || deltaTime <= 0) {
        // Without smoothing the focus jumps to the target even on a zero delta; with smoothing, a
        // zero delta leaves it where it is.
        if (smoothTime <= 0) focus = target;
    } else {
        // The exponential makes the result independent of frame rate for a still target: two half
        // steps leave the same gap as one whole step. After one `smoothTime` about 95% of the gap
        // is closed (1 - e^-3).
        float k = 1 - std::exp(-deltaTime / smoothTime * 3.0f);
        focus = Vector3::LerpUnclamped(focus, target, k);
    }
    shake.Update(deltaTime);
    Place();
}

void FollowCamera::Place() {
    camera.position = focus + offset;
    camera.LookAt(focus + lookOffset);
    // Added after LookAt, so a shake shifts the view without turning it.
    camera.position += shake.Offset();
}

} // namespace Engine
