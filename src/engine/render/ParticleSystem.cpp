/*
 * Simulates particles in one array: Emit appends up to maxParticles, and Update ages, moves and
 * removes them before it emits new ones, so those take their first step in the next Update. Play
 * restarts the cycle and fires the bursts due at time 0; later bursts and the steady rate come
 * from Update while playing is set. Random values come from one seeded stream, so changing the
 * number or order of draws changes the look of a given seed.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

namespace Engine {

// The seed touches only the low 32 bits of the state, so the state is never zero, from which
// xorshift would yield nothing but zeros.
ParticleSystem::ParticleSystem(ParticleSettings s, uint32_t seed)
    : settings(std::move(s)), rng(0x9E3779B97F4A7C15ull ^ seed) {
    ApplyCapacity();
}

void ParticleSystem::ApplyCapacity() {
    settings.maxParticles = std::max(0, settings.maxParticles);
    particles.reserve(static_cast<size_t>(settings.maxParticles));
    if (particles.size() > static_cast<size_t>(settings.maxParticles))
        particles.resize(settings.maxParticles);
}

float ParticleSystem::Random01() {
    // xorshift64*: enough for looks, identical on every build.
    rng ^= rng >> 12;
    rng ^= rng << 25;
    rng ^= rng >> 27;
    uint64_t r = rng * 0x2545F4914F6CDD1Dull;
    // The top 24 bits fit a float exactly, so the result lies in [0, 1) and never reaches 1.
    return float(r >> 40) / float(1u << 24);
}

void ParticleSystem::Play() {
    playing = true;
    cycleTime = 0;
    emitDebt = 0;
    // Bursts at time 0 fire at once so that a one-shot effect shows on the frame it starts.
    for (const auto& b : settings.bursts)
        if (b.time <= 0) Emit(b.count);
}

void ParticleSystem::Stop(bool clear) {
    playing = false;
    if (clear) particles.clear();
}

void ParticleSystem::Emit(int count) {
    for (int i = 0; i < count && particles.size() < static_cast<size_t>(settings.maxParticles); ++i) {
        Particle p;
        // A direction within the cone about the emitter's up axis.
        float cosMax = std::cos(std::clamp(settings.coneAngle, 0.0f, 180.0f) * 0.017453292f);
        // Drawing the cosine evenly spreads directions evenly over the cap. An angle of 90 gives
        // cosMax near 0, the upper half; 180 gives -1, the whole sphere.
        float cosT = 1 - Random01() * (1 - cosMax);
        float sinT = std::sqrt(std::max(0.0f, 1 - cosT * cosT));
        float phi = Random01() * 6.2831853f;
        Vector3 local{sinT * std::cos(phi), cosT, sinT * std::sin(phi)};
        if (settings.flat) local = Vector3{std::cos(phi), 0, std::sin(phi)};
        Vector3 dir = rotation * local;
        float r = settings.shapeRadius * Random01();
        p.position = position + dir * r;
        p.velocity = dir * Range(settings.speedMin, settings.speedMax);
        p.lifetime = std::max(0.01f, Range(settings.lifetimeMin, settings.lifetimeMax));
        p.startSize = Range(settings.sizeMin, settings.sizeMax);
        particles.push_back(p);
    }
}

void ParticleSystem::Update(float dt) {
    if (dt <= 0) return;
    // Age and move, dropping the dead by swapping the last one into their place.
    float dragFactor = std::max(0.0f, 1 - settings.drag * dt);
    for (size_t i = 0; i < particles.size();) {
        Particle& p = particles[i];
        p.age += dt;
        if (p.age >= p.lifetime) {
            // The index stays put, since the particle moved in here has not been updated yet.
            p = particles.back();
            particles.pop_back();
            continue;
        }
        p.velocity = (p.velocity + settings.gravity * dt) * dragFactor;
        p.position += p.velocity * dt;
        ++i;
    }
    if (!playing) return;
    float previous = cycleTime;
    cycleTime += dt;
    for (const auto& b : settings.bursts)
        if (b.time > previous && b.time <= cycleTime) Emit(b.count);
    if (settings.emissionRate > 0) {
        // Fractions carry over: 20 per second at 0.016 s adds 0.32, so the fourth step reaches
        // 1.28, emits one and keeps 0.28.
        emitDebt += settings.emissionRate * dt;
        int n = static_cast<int>(emitDebt);
        emitDebt -= float(n);
        Emit(n);
    }
    if (cycleTime >= settings.duration) {
        if (settings.looping) {
            // The overshoot is kept: 1.05 with a duration of 1 restarts at 0.05, and bursts up to
            // that time fire now because the next window starts after it.
            cycleTime -= settings.duration;
            for (const auto& b : settings.bursts)
                if (b.time <= cycleTime) Emit(b.count);
        } else {
            playing = false;
        }
    }
}

Color ParticleSystem::ColorOf(const Particle& p) const {
    return Color::Lerp(settings.startColor, settings.endColor, p.age / p.lifetime);
}

float ParticleSystem::SizeOf(const Particle& p) const {
    float t = p.age / p.lifetime;
    return p.startSize * (1 + (settings.endSizeFactor - 1) * t);
}

} // namespace Engine
