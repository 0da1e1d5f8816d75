#pragma once
// Small value types shared by every renderer: ids of meshes, materials, textures and shadings, the
// per-frame environment, per-instance parameters and the counters a frame leaves behind.
#include "engine/math/Color.h"
#include "engine/math/Vector.h"

#include <cstddef>
#include <cstdint>

namespace Engine {

// Index into the renderer's mesh library. Meshes live as long as the library.
struct MeshId {
    uint32_t value = UINT32_MAX;
    constexpr bool IsValid() const { return value != UINT32_MAX; }
    constexpr bool operator==(const MeshId&) const = default;
};

// A material slot and the generation it had when the id was made: a released per-object copy reads
// as invalid afterwards, even once its slot is reused.
struct MaterialId {
    uint32_t index = UINT32_MAX;
    uint32_t generation = 0;
    constexpr bool IsValid() const { return index != UINT32_MAX; }
    constexpr bool operator==(const MaterialId&) const = default;
};

// Index into the texture library of a material library. Textures live as long as the library; an
// invalid id samples plain white, so a material without a texture shows its colour alone.
struct TextureId {
    uint32_t value = UINT32_MAX;
    constexpr bool IsValid() const { return value != UINT32_MAX; }
    constexpr bool operator==(const TextureId&) const = default;
};

// One of the renderer's built-in shadings (engine/render/Shader.h); invalid means none.
struct ShaderId {
    uint32_t value = UINT32_MAX;
    constexpr bool IsValid() const { return value != UINT32_MAX; }
    constexpr bool operator==(const ShaderId&) const = default;
};

// What lights and tints the whole frame.
struct RenderEnvironment {
    Color skyColor{0.53f, 0.74f, 0.92f, 1};
    Color fogColor{0.53f, 0.74f, 0.92f, 1};
    bool fogEnabled = true;
    float fogStart = 30;
    float fogEnd = 90;
    // Direction the light travels (from the sun toward the ground).
    Vector3 lightDirection{-0.35f, -0.85f, 0.4f};
    Color lightColor{1, 0.97f, 0.9f, 1};
    Color ambientColor{0.42f, 0.45f, 0.52f, 1};
    float shadowOpacity = 0.35f;
};

// Per-instance extras: a colour multiplied into the material and a flash colour blended over it
// (amount 0 shows the material, 1 the flash colour alone).
struct InstanceParams {
    Color tint = Color::White();
    Color flashColor = Color::White();
    float flashAmount = 0;
    // Draw a dark disc on the ground under the object.
    bool castShadow = false;
    // Radius of that disc in world units; 0 derives it from the object's horizontal scale.
    float shadowRadius = 0;
};

// What the renderer leaves out or lowers to draw faster: a quality preset of the platform.
struct RenderQuality {
    // The world is drawn at this share of the window's resolution (the interface always at full).
    float renderScale = 1;
    // Blob shadows under objects.
    bool shadows = true;
    // The share of live particles drawn, spread evenly over each system.
    float particleDensity = 1;
    bool trails = true;

    // Whether the `index`th particle of a system is drawn at this density.
    bool DrawsParticle(size_t index) const {
        if (particleDensity >= 1) return true;
        if (particleDensity <= 0) return false;
        return size_t(float(index + 1) * particleDensity) > size_t(float(index) * particleDensity);
    }
};

// What one frame drew (or, for the null renderer, would have drawn).
struct RenderStats {
    int batches = 0;       // mesh batches, shadows included (small ones of one material share a draw)
    int effectBatches = 0; // draws of particles and trails: all in one
    int instances = 0;     // mesh instances submitted
    int shadowCasters = 0; // instances that asked for a blob shadow
    int particles = 0;     // live particles drawn (at the quality's density)
    int trailSegments = 0; // quads of all trails
    int overlayQuads = 0;  // interface quads (widgets and glyphs)
    int drawCalls = 0;     // every GPU draw of the frame
    // The draws of the world (mesh batches, blob shadows, particles and trails); the rest of
    // drawCalls is the interface's and the debug panel's.
    int worldDrawCalls = 0;
    float cpuMilliseconds = 0;
};

} // namespace Engine
