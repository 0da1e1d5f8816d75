#pragma once
// A particle effect at its object: emits at `rate` per second and in bursts, from the object's world
// position about its up axis. Particles live in the world (moving the emitter leaves them behind).
//
//     { "type": "ParticleEmitter", "burst": 24, "rate": 0, "lifetime": [0.3, 0.6],
//       "speed": [2, 5], "size": [0.15, 0.3], "startColor": "#ffd24a", "endColor": "#ff440000",
//       "additive": true, "playOnAwake": true }
//
// Settings are read when the component wakes; after changing fields at run time call ApplySettings.
// The storage is sized once from `maxParticles`, so playing never allocates. The component's motion
// runs in LateUpdate on scaled time (paused with the game).
#include "engine/math/Color.h"
#include "engine/math/Vector.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/Component.h"

#include <cstdint>
#include <vector>

namespace Engine {

class RenderSystem;

// One timed burst of a cycle.
struct ParticleBurstField {
    float time = 0;
    int32_t count = 10;
    void VisitFields(FieldVisitor& v);
};

class ParticleEmitter : public Component {
    WAVECITY_COMPONENT(ParticleEmitter)
public:
    bool playOnAwake = true;
    bool looping = false;
    float duration = 1;
    float rate = 0;
    // Particles at the start of each cycle; more bursts at later times in `bursts`.
    int32_t burst = 0;
    std::vector<ParticleBurstField> bursts;
    // [min, max] ranges.
    Vector2 lifetime{0.5f, 1};
    Vector2 speed{1, 3};
    Vector2 size{0.2f, 0.35f};
    float endSizeFactor = 0.2f;
    Color startColor = Color::White();
    Color endColor = Color{1, 1, 1, 0};
    Vector3 gravity{0, -4, 0};
    float drag = 0.5f;
    float shapeRadius = 0.1f;
    float coneAngle = 180;
    int32_t maxParticles = 128;
    bool additive = false;
    // Destroys the object once it has played and its last particle died (one-shot effects that
    // nobody pools).
    bool destroyWhenDone = false;
    // 0: derived from the object, so two emitters of one template still differ.
    int32_t seed = 0;

    ~ParticleEmitter() override;
    void VisitFields(FieldVisitor& v) override;

    void Play();
    // Stops emitting; live particles finish their lives unless `clear`.
    void Stop(bool clear = false);
    // Emits `count` particles now, at the object's current place.
    void Burst(int count);
    bool IsPlaying() const { return system.IsPlaying(); }
    // Playing or with live particles.
    bool IsAlive() const { return system.IsAlive(); }
    // Copies the fields into the running system (capacity included: not for every frame).
    void ApplySettings();
    const ParticleSystem& System() const { return system; }
    ParticleSystem& System() { return system; }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    friend class RenderSystem;
    static constexpr uint32_t kNotRegistered = UINT32_MAX;
    void FollowObject();

    ParticleSystem system;
    RenderSystem* renderSystem = nullptr;
    uint32_t slot = kNotRegistered;
    bool played = false;
};

} // namespace Engine
