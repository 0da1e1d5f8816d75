#pragma once
// The top-down follow camera and its shake. Both are pure functions of what they are told (the
// target's position, the frame delta), so a run plays the same with or without a window.
#include "engine/render/Camera.h"

#include <array>
#include <cstdint>

namespace Engine {

// Screen shake: a few short, decaying wobbles added together. Shaking can be switched off by the
// player's setting; a switched-off shake drops what was running and ignores new ones.
class CameraShake {
public:
    void SetEnabled(bool on);
    bool Enabled() const { return enabled; }
    // `amplitude` in world units, `duration` in seconds, `frequency` in wobbles per second.
    void Shake(float amplitude, float duration, float frequency = 18);
    void Update(float deltaTime);
    void Clear();
    // The offset to add to the camera's position this frame.
    Vector3 Offset() const;
    bool IsShaking() const;

private:
    struct Entry {
        float amplitude = 0, duration = 0, frequency = 0, age = 0;
        float phase = 0;
        bool live = false;
    };
    std::array<Entry, 8> entries{};
    bool enabled = true;
    uint32_t phaseCounter = 0;
};

class FollowCamera {
public:
    Camera camera;
    // Where the camera sits relative to the target, and the point it looks at relative to it.
    Vector3 offset{0, 14, -9};
    Vector3 lookOffset{0, 0, 0};
    // Time for the camera to close most of its distance to the target (0 follows rigidly).
    float smoothTime = 0.15f;
    CameraShake shake;

    // Puts the camera on the target at once (a new run, a teleport).
    void Snap(const Vector3& target);
    // Moves toward the target; the same target and deltas give the same path on every build.
    void Update(const Vector3& target, float deltaTime);
    const Vector3& FocusPoint() const { return focus; }

private:
    void Place();
    Vector3 focus;
};

} // namespace Engine
