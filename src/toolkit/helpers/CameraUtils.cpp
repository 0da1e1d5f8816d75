/*
 * Derives the visible size at a depth from the field of view, the aspect ratio and the distance
 * along z.
 */
#include "toolkit/helpers/CameraUtils.h"

#include <cmath>

namespace Toolkit {

namespace {
constexpr float kDegToRad = 0.017453292f;
float HalfFovTan(const Engine::Camera& cam) {
    return std::tan(cam.fieldOfView * 0.5f * kDegToRad);
}
} // namespace

// At 90 degrees and a distance of 10, this is 2 * 10 * tan(45°) = 20.
float CameraUtils::GetFrustumHeightAtZ(const Engine::Camera& cam, float z) {
    return 2.0f * std::fabs(cam.position.z - z) * HalfFovTan(cam);
}

float CameraUtils::GetFrustumWidthAtZ(const Engine::Camera& cam, float z) {
    return GetFrustumHeightAtZ(cam, z) * cam.Aspect();
}

CamBounds CameraUtils::GetCamBounds(const Engine::Camera& cam, float z) {
    const float half = GetFrustumHeightAtZ(cam, z) * 0.5f;
    return {cam.position.y + half, cam.position.y - half};
}

// Puts the camera on the lower z side: at 90 degrees and aspect 2, a width of 40 at z 0 gives -10.
float CameraUtils::GetCamZForFrustumWidthAtZ(const Engine::Camera& cam, float z, float width) {
    return z - width / (2.0f * HalfFovTan(cam) * cam.Aspect());
}

} // namespace Toolkit
