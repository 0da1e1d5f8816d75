/*
 * Converts world points to the screen through the view-projection matrix, and screen points back
 * by building a ray from the field of view and aspect, with no matrix inverse. Viewport
 * coordinates are the middle step both ways.
 */
#include "engine/render/Camera.h"

#include <cmath>

namespace Engine {

void Camera::LookAt(const Vector3& target, const Vector3& up) {
    Vector3 f = target - position;
    // A target at the camera's own position gives no direction, so the rotation is kept.
    if (f.SqrMagnitude() > 0) rotation = Quaternion::LookRotation(f, up);
}

Matrix4x4 Camera::ViewMatrix() const {
    return Matrix4x4::View(position, rotation);
}

Matrix4x4 Camera::ProjectionMatrix() const {
    return Matrix4x4::Perspective(fieldOfView, Aspect(), nearClip, farClip);
}

Vector3 Camera::WorldToViewportPoint(const Vector3& world) const {
    Vector4 clip = ViewProjection() * Vector4{world.x, world.y, world.z, 1};
    float w = clip.w;
    // A point in the camera's own plane has w near 0; the clamp keeps the division finite and
    // preserves the sign.
    if (std::fabs(w) < 1e-12f) w = w < 0 ? -1e-12f : 1e-12f;
    float depth = Vector3::Dot(world - position, Forward());
    // Maps -1..1 to 0..1: a clip ratio of 0.5 becomes 0.75.
    return {(clip.x / w + 1) * 0.5f, (clip.y / w + 1) * 0.5f, depth};
}

Vector3 Camera::ViewportToScreenPoint(const Vector3& v) const {
    return {v.x * float(pixelWidth), v.y * float(pixelHeight), v.z};
}

Vector3 Camera::ScreenToViewportPoint(const Vector3& s) const {
    return {pixelWidth > 0 ? s.x / float(pixelWidth) : 0, pixelHeight > 0 ? s.y / float(pixelHeight) : 0,
            s.z};
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const {
    return ViewportToScreenPoint(WorldToViewportPoint(world));
}

Ray Camera::ScreenPointToRay(Vector2 screen) const {
    Vector3 v = ScreenToViewportPoint({screen.x, screen.y, 0});
    // Through the point on the plane one unit in front of the camera.
    float halfHeight = std::tan(fieldOfView * 0.017453292f * 0.5f);
    float halfWidth = halfHeight * Aspect();
    // The screen centre (0.5, 0.5) maps to (0, 0, 1), straight along the forward axis.
    Vector3 local{(v.x * 2 - 1) * halfWidth, (v.y * 2 - 1) * halfHeight, 1};
    return Ray{position, (rotation * local).Normalized()};
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& screen) const {
    Ray r = ScreenPointToRay({screen.x, screen.y});
    // The ray's length to depth `z` grows as it leaves the axis.
    float along = Vector3::Dot(r.direction, Forward());
    // At 60 degrees off the axis `along` is 0.5, so depth 10 lies 20 units along the ray.
    return r.origin + r.direction * (along > 1e-6f ? screen.z / along : screen.z);
}

std::optional<Vector3> Camera::ScreenToGround(Vector2 screen, float groundHeight) const {
    Ray r = ScreenPointToRay(screen);
    if (std::fabs(r.direction.y) < 1e-6f) return std::nullopt;
    float t = (groundHeight - r.origin.y) / r.direction.y;
    // A negative distance puts the plane behind the camera. From height 14 with direction y -0.7,
    // ground 0 is at t = 20.
    if (t < 0) return std::nullopt;
    return r.GetPoint(t);
}

} // namespace Engine
