#pragma once
// Gathers one frame's submissions into batches, one per (mesh, material), each holding the per-
// instance data that a single instanced draw uploads; tinted copies of a material join its batch. Batches and
// their storage are kept from frame to frame, so a scene of steady size submits without allocating. The draw
// order is fixed: opaque batches, then blob shadows, then transparent batches; within each group by material,
// then mesh.
//
// Draws: each batch is one instanced draw, except that the small opaque batches of one material (a few
// props of three shapes, the shots of one look) are drawn together as one merged draw: the driver puts
// their instances into world space itself (MergedMesh.h) and draws them at once. A crowd's batch is far
// too large to merge and keeps its instanced draw.
#include "engine/math/Matrix4x4.h"
#include "engine/render/Material.h"
#include "engine/render/RenderTypes.h"

#include <cstdint>
#include <vector>

namespace Engine {

class DrawList2D;
class ParticleSystem;
class Trail;

// One instance as the GPU reads it: the world matrix (column-major), its material's colour (which
// tinted copies drawn in one batch do not share), the tint and the flash (rgb and amount).
struct InstanceData {
    float world[16];
    float color[4];
    float tint[4];
    float flash[4];
};

enum class BatchQueue : uint8_t { Opaque = 0, Shadow = 1, Transparent = 2 };

struct RenderBatch {
    MeshId mesh;
    MaterialId material;
    BatchQueue queue = BatchQueue::Opaque;
    std::vector<InstanceData> instances;
    uint64_t lastFrame = 0;
    // This frame's batch is drawn within a merged draw, not by its own instanced one.
    bool merged = false;
};

// One draw of the frame's meshes: the batches [first, first + count) of Batches(). A merged draw
// holds two or more batches of one material; any other draw holds one batch.
struct RenderDraw {
    uint32_t first = 0;
    uint32_t count = 1;
    bool merged = false;
};

class MeshLibrary;

class RenderQueue {
public:
    RenderQueue(MeshId shadowMesh, MaterialId shadowMaterial);

    // The quality preset holds from this frame on: what it leaves out is not queued.
    void Begin(const RenderEnvironment& environment, const RenderQuality& quality = {});
    // Throws on an unknown material: drawing with a released copy is a program fault.
    void Add(MeshId mesh, MaterialId material, const Matrix4x4& world, const InstanceParams& params,
             const MaterialLibrary& materials);
    // Systems without particles and trails without segments are left out. Every particle system and
    // trail of a frame is one draw of camera-facing quads, particles then trails in submission order:
    // those that glow (additive) and those that cover (alpha) blend alike once their colours are
    // premultiplied by alpha, the glowing ones with no alpha of their own.
    void AddParticles(const ParticleSystem& system);
    void AddTrail(const Trail& trail);
    void AddOverlay(const DrawList2D& list) { overlays.push_back(&list); }
    // Orders the batches, chooses which are merged into one draw and counts what the frame holds.
    void Finish(const MeshLibrary& meshes);
    // A batch is small enough to merge with others of its material when its instances come to no more
    // vertices than this (and it is opaque): putting them into world space costs the driver about as
    // much as the draw it saves, and a crowd never qualifies.
    static constexpr size_t kMergedVertexLimit = 16384;

    // Valid between Finish and the next Begin. The submitted systems, trails and lists must live
    // until then.
    const std::vector<const RenderBatch*>& Batches() const { return ordered; }
    // The mesh draws, in order, covering every batch once.
    const std::vector<RenderDraw>& Draws() const { return draws; }
    const std::vector<const ParticleSystem*>& ParticleSystems() const { return particleSystems; }
    const std::vector<const Trail*>& Trails() const { return trails; }
    // Draws of particles and trails: one when there are any.
    int EffectBatchCount() const { return particleSystems.empty() && trails.empty() ? 0 : 1; }
    const std::vector<const DrawList2D*>& Overlays() const { return overlays; }
    const RenderStats& Stats() const { return stats; }
    const RenderQuality& Quality() const { return quality; }
    size_t BatchCapacity() const { return batches.size(); }

private:
    RenderBatch& BatchFor(MeshId mesh, MaterialId material, BatchQueue queue);

    MeshId shadowMesh;
    MaterialId shadowMaterial;
    RenderEnvironment environment;
    RenderQuality quality;
    uint64_t frame = 0;
    std::vector<RenderBatch> batches;
    // Open-addressed table from (mesh, material) to a batch index; lookups only, never iterated.
    std::vector<uint64_t> tableKeys;
    std::vector<uint32_t> tableValues;
    std::vector<uint32_t> active;
    std::vector<const RenderBatch*> ordered;
    std::vector<RenderDraw> draws;
    std::vector<const ParticleSystem*> particleSystems;
    std::vector<const Trail*> trails;
    std::vector<const DrawList2D*> overlays;
    uint64_t lastKey = UINT64_MAX;
    uint32_t lastBatch = 0;
    RenderStats stats;
};

} // namespace Engine
