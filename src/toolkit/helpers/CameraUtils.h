#pragma once
// Frustum measures of a perspective camera, distances taken along the world z axis: how much of the
// world a camera sees at a depth, and where to put it to see a given width.
#include "engine/render/Camera.h"

namespace Toolkit {

struct CamBounds {
    float top = 0;
    float bottom = 0;
};

struct CameraUtils {
    static float GetFrustumHeightAtZ(const Engine::Camera& cam, float z);
    static float GetFrustumWidthAtZ(const Engine::Camera& cam, float z);
    static CamBounds GetCamBounds(const Engine::Camera& cam, float z);
    // The camera z at which the frustum is `width` wide at `z`.
    static float GetCamZForFrustumWidthAtZ(const Engine::Camera& cam, float z, float width);
};

} // namespace Toolkit
