/*
 * Collects one frame's draws into batches keyed by mesh and material, then sorts them into a list
 * of draws for the driver. Begin empties the last frame's content but keeps the batches and the
 * hash table that finds them; the Add calls fill in instances and pointers; Finish orders, merges
 * and counts. The calls must come in that order, since the pointers Finish puts into `ordered` aim
 * into `batches`, which a later Add could move.
 */
#include "engine/render/RenderQueue.h"

#include "engine/render/DrawList2D.h"
#include "engine/render/MeshLibrary.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Trail.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>

namespace Engine {

namespace {
constexpr uint64_t kEmpty = UINT64_MAX;

// The mesh goes in the high half, the material index in the low: mesh 2 with material 5 gives
// 0x0000000200000005. The cast comes first because a 32-bit value cannot be shifted by 32.
uint64_t KeyOf(MeshId mesh, MaterialId material) {
    return uint64_t(mesh.value) << 32 | material.index;
}

// Spreads the mesh bits into the low bits that the table mask keeps. Without it every mesh drawn
// in one material would start probing at the same slot.
uint64_t Mix(uint64_t k) {
    k ^= k >> 33;
    k *= 0xff51afd7ed558ccdull;
    k ^= k >> 33;
    return k;
}
} // namespace

// The table size must be a power of two for the masking in BatchFor; 64 is one, and doubling keeps
// it so.
RenderQueue::RenderQueue(MeshId shadowMesh_, MaterialId shadowMaterial_)
    : shadowMesh(shadowMesh_), shadowMaterial(shadowMaterial_), tableKeys(64, kEmpty), tableValues(64, 0) {}

void RenderQueue::Begin(const RenderEnvironment& env, const RenderQuality& q) {
    environment = env;
    quality = q;
    // Counted up before any Add, so a new batch, whose `lastFrame` is 0, is seen as not yet
    // active.
    ++frame;
    for (uint32_t i : active)
        batches[i].instances.clear();
    active.clear();
    ordered.clear();
    draws.clear();
    particleSystems.clear();
    trails.clear();
    overlays.clear();
    stats = {};
}

void RenderQueue::AddParticles(const ParticleSystem& system) {
    if (system.Particles().empty()) return;
    particleSystems.push_back(&system);
}

void RenderQueue::AddTrail(const Trail& trail) {
    if (!quality.trails || trail.SegmentCount() <= 0) return;
    trails.push_back(&trail);
}

// Repeated calls for one key skip the table through `lastKey`; otherwise linear probing runs until
// it meets the key or a free slot. The returned reference holds only until the next call, which
// may grow `batches`.
RenderBatch& RenderQueue::BatchFor(MeshId mesh, MaterialId material, BatchQueue queue) {
    uint64_t key = KeyOf(mesh, material);
    uint32_t index;
    if (key == lastKey) {
        index = lastBatch;
    } else {
        size_t mask = tableKeys.size() - 1;
        size_t slot = Mix(key) & mask;
        while (tableKeys[slot] != kEmpty && tableKeys[slot] != key)
            slot = (slot + 1) & mask;
        if (tableKeys[slot] == kEmpty) {
            batches.push_back({});
            batches.back().mesh = mesh;
            batches.back().material = material;
            index = uint32_t(batches.size() - 1);
            tableKeys[slot] = key;
            tableValues[slot] = index;
            // At least half the slots stay free, so a probe for an absent key soon ends: the 33rd
            // batch takes the table from 64 to 128 slots.
            if (batches.size() * 2 > tableKeys.size()) {
                // Grow and re-insert; happens only while the set of distinct batches grows.
                std::vector<uint64_t> oldKeys = std::move(tableKeys);
                std::vector<uint32_t> oldValues = std::move(tableValues);
                tableKeys.assign(oldKeys.size() * 2, kEmpty);
                tableValues.assign(oldKeys.size() * 2, 0);
                size_t m = tableKeys.size() - 1;
                for (size_t i = 0; i < oldKeys.size(); ++i) {
                    if (oldKeys[i] == kEmpty) continue;
                    size_t s = Mix(oldKeys[i]) & m;
                    while (tableKeys[s] != kEmpty)
                        s = (s + 1) & m;
                    tableKeys[s] = oldKeys[i];
                    tableValues[s] = oldValues[i];
                }
            }
        } else {
            index = tableValues[slot];
        }
        lastKey = key;
        lastBatch = index;
    }
    RenderBatch& b = batches[index];
    // A material slot reused by a new copy keeps the batch; refresh what it points at.
    b.material = material;
    b.queue = queue;
    // The frame stamp puts a batch in `active` once per frame, however many instances it gets.
    if (b.lastFrame != frame) {
        b.lastFrame = frame;
        active.push_back(index);
    }
    return b;
}

void RenderQueue::Add(MeshId mesh, MaterialId material, const Matrix4x4& world, const InstanceParams& params,
                      const MaterialLibrary& materials) {
    if (!mesh.IsValid()) throw std::invalid_argument("RenderQueue: draw with an invalid mesh id");
    const Material& m = materials.Get(material); // throws on a stale id
    // A tint is drawn as its source with its own colour; a source released meanwhile leaves it alone.
    const MaterialId batched = m.tintOf.IsValid() && materials.IsValid(m.tintOf) ? m.tintOf : material;
    // The batched material's flag decides, not the tint's own, so that all instances of a batch
    // ask BatchFor for the same queue.
    const bool transparent = materials.Get(batched).transparent;
    RenderBatch& b = BatchFor(mesh, batched, transparent ? BatchQueue::Transparent : BatchQueue::Opaque);
    InstanceData d;
    std::memcpy(d.world, world.Data(), sizeof d.world);
    d.color[0] = m.color.r, d.color[1] = m.color.g, d.color[2] = m.color.b, d.color[3] = m.color.a;
    d.tint[0] = params.tint.r, d.tint[1] = params.tint.g, d.tint[2] = params.tint.b,
    d.tint[3] = params.tint.a;
    d.flash[0] = params.flashColor.r, d.flash[1] = params.flashColor.g, d.flash[2] = params.flashColor.b;
    d.flash[3] = std::clamp(params.flashAmount, 0.0f, 1.0f);
    b.instances.push_back(d);
    ++stats.instances;

    if (params.castShadow && quality.shadows) {
        ++stats.shadowCasters;
        float radius = params.shadowRadius;
        if (radius <= 0) {
            // Half the wider horizontal extent of a unit mesh under this matrix, a little generous.
            float sx = std::sqrt(world.m[0][0] * world.m[0][0] + world.m[0][2] * world.m[0][2]);
            float sz = std::sqrt(world.m[2][0] * world.m[2][0] + world.m[2][2] * world.m[2][2]);
            radius = 0.6f * std::max(sx, sz);
        }
        // A flat disc on the ground under the object: scaled on x and z, unturned (column-major).
        InstanceData s{};
        // An unscaled object without a given radius has sx = sz = 1, so radius 0.6 and a disc
        // scaled by 1.2.
        s.world[0] = s.world[10] = radius * 2;
        s.world[5] = s.world[15] = 1;
        s.world[12] = world.m[3][0];
        s.world[13] = 0.02f;
        s.world[14] = world.m[3][2];
        const Color& shadow = materials.Get(shadowMaterial).color;
        s.color[0] = shadow.r, s.color[1] = shadow.g, s.color[2] = shadow.b, s.color[3] = shadow.a;
        s.tint[0] = s.tint[1] = s.tint[2] = 1;
        s.tint[3] = environment.shadowOpacity;
        BatchFor(shadowMesh, shadowMaterial, BatchQueue::Shadow).instances.push_back(s);
    }
}

void RenderQueue::Finish(const MeshLibrary& meshes) {
    for (uint32_t i : active) {
        RenderBatch& b = batches[i];
        // A mesh of 36 indices may merge with up to 455 instances (16380 vertices); 456 would come
        // to 16416, over the limit.
        b.merged = b.queue == BatchQueue::Opaque &&
                   b.instances.size() * meshes.Get(b.mesh).indices.size() <= kMergedVertexLimit;
        ordered.push_back(&b);
    }
    // Within a material the batches to merge come first, so that each merged draw is one run.
    std::sort(ordered.begin(), ordered.end(), [](const RenderBatch* a, const RenderBatch* b) {
        if (a->queue != b->queue) return a->queue < b->queue;
        if (a->material.index != b->material.index) return a->material.index < b->material.index;
        if (a->merged != b->merged) return a->merged;
        return a->mesh.value < b->mesh.value;
    });
    for (uint32_t i = 0; i < ordered.size();) {
        RenderBatch& first = batches[size_t(ordered[i] - batches.data())];
        uint32_t end = i + 1;
        if (first.merged)
            while (end < ordered.size() && ordered[end]->merged && ordered[end]->material == first.material)
                ++end;
        // A small batch alone in its material saves nothing by merging: it keeps its instanced draw.
        if (end - i == 1) first.merged = false;
        // Three mergeable batches and a large one of the same material, first in the order, give
        // the draws {0, 3, true} and {3, 1, false}.
        draws.push_back({i, end - i, end - i > 1});
        i = end;
    }
    // Counts batches, not draws, so merging does not lower it.
    stats.batches = int(ordered.size());
    stats.effectBatches = EffectBatchCount();
    for (const ParticleSystem* ps : particleSystems)
        for (size_t i = 0; i < ps->Particles().size(); ++i)
            stats.particles += quality.DrawsParticle(i) ? 1 : 0;
    for (const Trail* t : trails)
        stats.trailSegments += t->SegmentCount();
    for (const DrawList2D* l : overlays)
        stats.overlayQuads += int(l->Size());
}

} // namespace Engine
