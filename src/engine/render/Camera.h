#pragma once
// A perspective camera and the conversions the game needs between the world and the screen.
// Screen points are in pixels with the origin at the bottom-left corner and y up (the same axes as
// touches); viewport points are the same scaled to 0..1. The z of a converted point is its depth:
// the distance in front of the camera along its forward axis, negative behind it.
#include "engine/math/Matrix4x4.h"
#include "engine/render/RenderTypes.h"

#include <optional>
#include <string>

namespace Engine {

struct Ray {
    Vector3 origin;
    Vector3 direction; // unit length
    Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

class Camera {
public:
    Vector3 position;
    Quaternion rotation;
    float fieldOfView = 60; // vertical, degrees
    float nearClip = 0.3f;
    float farClip = 500;
    int pixelWidth = 540;
    int pixelHeight = 960;
    // A shading that replaces the own shading of every material carrying `replacementTag`
    // (engine/render/Shader.h); none (invalid) draws every material its own way.
    ShaderId replacementShader;
    std::string replacementTag;

    float Aspect() const { return pixelHeight > 0 ? float(pixelWidth) / float(pixelHeight) : 1.0f; }
    Vector3 Forward() const { return rotation * Vector3::Forward(); }
    Vector3 Right() const { return rotation * Vector3::Right(); }
    Vector3 Up() const { return rotation * Vector3::Up(); }
    void LookAt(const Vector3& target, const Vector3& up = Vector3::Up());

    Matrix4x4 ViewMatrix() const;
    Matrix4x4 ProjectionMatrix() const;
    Matrix4x4 ViewProjection() const { return ProjectionMatrix() * ViewMatrix(); }

    Vector3 WorldToViewportPoint(const Vector3& world) const;
    Vector3 WorldToScreenPoint(const Vector3& world) const;
    Vector3 ViewportToScreenPoint(const Vector3& viewport) const;
    Vector3 ScreenToViewportPoint(const Vector3& screen) const;
    // The world point at screen (x, y) and the depth in z.
    Vector3 ScreenToWorldPoint(const Vector3& screen) const;
    // The ray from the camera through a screen point.
    Ray ScreenPointToRay(Vector2 screen) const;
    // Where that ray meets the horizontal plane at `groundHeight`; nothing when it never does
    // (looking parallel to or away from the plane).
    std::optional<Vector3> ScreenToGround(Vector2 screen, float groundHeight = 0) const;
};

} // namespace Engine
