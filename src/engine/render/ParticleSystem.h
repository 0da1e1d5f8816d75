#pragma once
// CPU particle systems: an emitter at a position that emits at a rate and in timed bursts, each
// particle flying with its own speed and fading from a start to an end colour and size over its
// life. The storage is sized once from `maxParticles`; playing never allocates. Randomness is the
// system's own seeded stream: particles are cosmetic, but a seeded run still looks the same.
#include "engine/math/Color.h"
#include "engine/math/Quaternion.h"
#include "engine/render/RenderTypes.h"

#include <cstdint>
#include <vector>

namespace Engine {

struct ParticleBurst {
    float time = 0; // seconds after the start of each cycle
    int count = 10;
};

struct ParticleSettings {
    float duration = 1; // one cycle, seconds
    bool looping = false;
    float lifetimeMin = 0.5f, lifetimeMax = 1;
    float speedMin = 1, speedMax = 3;
    float sizeMin = 0.2f, sizeMax = 0.35f;
    float endSizeFactor = 0.2f; // size at the end of life, as a fraction of the start size
    Color startColor = Color::White();
    Color endColor = Color{1, 1, 1, 0};
    float emissionRate = 0; // particles per second while playing
    std::vector<ParticleBurst> bursts;
    Vector3 gravity{0, -4, 0};
    float drag = 0.5f;        // fraction of speed lost per second
    float shapeRadius = 0.1f; // particles start within this sphere
    float coneAngle = 180;    // spread around the emitter's up axis, degrees (180: all around)
    // Directions laid flat in the emitter's ground plane: a ring running out along the ground (a
    // shock wave) instead of a ball.
    bool flat = false;
    int maxParticles = 128;
    bool additive = false; // glows (sparks, muzzle flashes) rather than covers (smoke, dust)
};

struct Particle {
    Vector3 position;
    Vector3 velocity;
    float age = 0;
    float lifetime = 1;
    float startSize = 0.2f;
};

class ParticleSystem {
public:
    explicit ParticleSystem(ParticleSettings settings = {}, uint32_t seed = 1);

    ParticleSettings& Settings() { return settings; }
    const ParticleSettings& Settings() const { return settings; }
    // Re-sizes the storage after `maxParticles` changed (not on a hot path).
    void ApplyCapacity();

    Vector3 position;
    Quaternion rotation;

    void Play();
    // Stops emitting; live particles finish their lives unless `clear`.
    void Stop(bool clear = false);
    // Emits `count` particles now (beyond `maxParticles` the extra ones are dropped).
    void Emit(int count);
    void Update(float deltaTime);

    bool IsPlaying() const { return playing; }
    // Playing or with live particles.
    bool IsAlive() const { return playing || !particles.empty(); }
    const std::vector<Particle>& Particles() const { return particles; }
    // A live particle's colour and size now.
    Color ColorOf(const Particle& p) const;
    float SizeOf(const Particle& p) const;

private:
    float Random01();
    float Range(float lo, float hi) { return lo + (hi - lo) * Random01(); }

    ParticleSettings settings;
    std::vector<Particle> particles;
    uint64_t rng;
    bool playing = false;
    float cycleTime = 0;
    float emitDebt = 0;
};

} // namespace Engine
