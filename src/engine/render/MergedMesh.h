#pragma once
// Small batches of one material drawn as one (RenderQueue's merged draws): each instance's mesh is put
// into world space here, its colours carried by every vertex, so the driver draws the lot as a single
// instance at the identity with the shader of instanced draws. The normals come out as the shader
// derives them from an instance's matrix, so a merged object is lit as it would be on its own.
#include "engine/render/MeshData.h"
#include "engine/render/RenderQueue.h"

#include <vector>

namespace Engine {

struct MergedVertex {
    float position[3];
    float normal[3];
    float uv[2];
    float color[4];
    float tint[4];
    float flash[4];
};

// Appends one triangle-list vertex per index of `mesh`, placed by `instance`.
void AppendMerged(const MeshData& mesh, const InstanceData& instance, std::vector<MergedVertex>& out);
// Appends every instance of every batch of `draw` (a range of `batches`), in order.
void AppendMerged(const RenderDraw& draw, const std::vector<const RenderBatch*>& batches,
                  const MeshLibrary& meshes, std::vector<MergedVertex>& out);

} // namespace Engine
