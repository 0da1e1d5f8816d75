/*
 * Flattens instanced meshes into one plain vertex list in world space. The batch overload walks a
 * draw's range and hands each instance to the mesh overload, which expands the indices and appends
 * to the output without clearing it, so several calls can build up one buffer.
 */
#include "engine/render/MergedMesh.h"

#include "engine/render/MeshLibrary.h"

#include <algorithm>
#include <cstring>

namespace Engine {

void AppendMerged(const MeshData& mesh, const InstanceData& instance, std::vector<MergedVertex>& out) {
    const float* w = instance.world; // column-major: column c at w[4c]
    // The inverse-transpose of a rotation-and-scale matrix without an inverse, as the shader does.
    float inverseSquare[3];
    for (int c = 0; c < 3; ++c) {
        float s2 = w[4 * c] * w[4 * c] + w[4 * c + 1] * w[4 * c + 1] + w[4 * c + 2] * w[4 * c + 2];
        // Dividing by the squared column length turns the matrix's scale into its inverse: with x
        // scaled by 2 the factor is 1/4, and 2 * 1/4 = 1/2. The floor keeps a zero-length column
        // from dividing by zero.
        inverseSquare[c] = 1.0f / std::max(s2, 1e-8f);
    }
    out.reserve(out.size() + mesh.indices.size());
    for (uint32_t index : mesh.indices) {
        const MeshVertex& v = mesh.vertices[index];
        MergedVertex& m = out.emplace_back();
        const float p[3] = {v.position.x, v.position.y, v.position.z};
        const float n[3] = {v.normal.x * inverseSquare[0], v.normal.y * inverseSquare[1],
                            v.normal.z * inverseSquare[2]};
        for (int row = 0; row < 3; ++row) {
            // Only the position takes the translation, w[12] to w[14]; the normal is a direction
            // and is not normalised here.
            m.position[row] = w[row] * p[0] + w[4 + row] * p[1] + w[8 + row] * p[2] + w[12 + row];
            m.normal[row] = w[row] * n[0] + w[4 + row] * n[1] + w[8 + row] * n[2];
        }
        m.uv[0] = v.uv.x;
        m.uv[1] = v.uv.y;
        std::memcpy(m.color, instance.color, sizeof m.color);
        std::memcpy(m.tint, instance.tint, sizeof m.tint);
        std::memcpy(m.flash, instance.flash, sizeof m.flash);
    }
}

void AppendMerged(const RenderDraw& draw, const std::vector<const RenderBatch*>& batches,
                  const MeshLibrary& meshes, std::vector<MergedVertex>& out) {
    for (uint32_t i = draw.first; i < draw.first + draw.count; ++i) {
        const RenderBatch& b = *batches[i];
        const MeshData& mesh = meshes.Get(b.mesh);
        for (const InstanceData& instance : b.instances)
            AppendMerged(mesh, instance, out);
    }
}

} // namespace Engine
