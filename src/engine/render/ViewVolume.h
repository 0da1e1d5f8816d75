#pragma once
// The part of the world a camera shows, as six planes taken from its view-projection matrix, so a
// frame can leave out what lies wholly outside the picture before handing it to the renderer.
#include "engine/math/Matrix4x4.h"
#include "engine/math/Vector.h"

namespace Engine {

class ViewVolume {
public:
    explicit ViewVolume(const Matrix4x4& viewProjection);
    // False only when the sphere lies wholly outside one of the planes (it may still be missed
    // near a corner: that errs on the side of drawing).
    bool SeesSphere(const Vector3& centre, float radius) const;

private:
    struct Plane {
        Vector3 normal; // unit, pointing into the volume
        float offset = 0;
    };
    Plane planes[6];
};

} // namespace Engine
