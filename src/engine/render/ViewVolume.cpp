#include "engine/render/ViewVolume.h"

#include <cmath>

namespace Engine {

ViewVolume::ViewVolume(const Matrix4x4& vp) {
    // A point is inside when -w <= x, y, z <= w in clip space: each bound is a plane made of the
    // matrix's last row plus or minus one of the others (rows read across the columns).
    auto row = [&](int r) { return Vector4{vp.m[0][r], vp.m[1][r], vp.m[2][r], vp.m[3][r]}; };
    const Vector4 w = row(3);
    for (int axis = 0; axis < 3; ++axis) {
        const Vector4 a = row(axis);
        for (int side = 0; side < 2; ++side) {
            const float s = side == 0 ? 1.0f : -1.0f;
            Vector4 p{w.x + s * a.x, w.y + s * a.y, w.z + s * a.z, w.w + s * a.w};
            float length = std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z);
            if (length <= 0) length = 1;
            planes[axis * 2 + side] = {{p.x / length, p.y / length, p.z / length}, p.w / length};
        }
    }
}

bool ViewVolume::SeesSphere(const Vector3& c, float radius) const {
    for (const Plane& p : planes)
        if (Vector3::Dot(p.normal, c) + p.offset < -radius) return false;
    return true;
}

} // namespace Engine
