/*
 * Drives a ParticleSystem from a scene object: the fields are copied into its settings, the
 * object's transform into its position and rotation, and LateUpdate advances it by the frame's
 * time. Awake builds the system before playback, and Play and Burst follow the object first so
 * that particles start at its current place. The played flag records that something was started,
 * which lets destroyWhenDone tell a finished effect from one not yet begun.
 */
#include "engine/render/ParticleEmitter.h"

#include "engine/render/RenderSystem.h"
#include "engine/scene/Fields.h"
#include "engine/scene/Scene.h"

namespace Engine {

void ParticleBurstField::VisitFields(FieldVisitor& v) {
    v.Field("time", time);
    v.Field("count", count);
}

ParticleEmitter::~ParticleEmitter() {
    if (renderSystem) renderSystem->Unregister(*this);
}

void ParticleEmitter::VisitFields(FieldVisitor& v) {
    v.Field("playOnAwake", playOnAwake);
    v.Field("looping", looping);
    v.Field("duration", duration);
    v.Field("rate", rate);
    v.Field("burst", burst);
    v.Field("bursts", bursts);
    v.Field("lifetime", lifetime);
    v.Field("speed", speed);
    v.Field("size", size);
    v.Field("endSizeFactor", endSizeFactor);
    v.Field("startColor", startColor);
    v.Field("endColor", endColor);
    v.Field("gravity", gravity);
    v.Field("drag", drag);
    v.Field("shapeRadius", shapeRadius);
    v.Field("coneAngle", coneAngle);
    v.Field("maxParticles", maxParticles);
    v.Field("additive", additive);
    v.Field("destroyWhenDone", destroyWhenDone);
    v.Field("seed", seed);
}

void ParticleEmitter::ApplySettings() {
    ParticleSettings& s = system.Settings();
    s.duration = duration;
    s.looping = looping;
    s.lifetimeMin = lifetime.x, s.lifetimeMax = lifetime.y;
    s.speedMin = speed.x, s.speedMax = speed.y;
    s.sizeMin = size.x, s.sizeMax = size.y;
    s.endSizeFactor = endSizeFactor;
    s.startColor = startColor;
    s.endColor = endColor;
    s.emissionRate = rate;
    // Rebuilt from empty, so calling this again does not double the bursts. With burst 24 and one
    // entry of 10 at 0.5 s the list becomes {0, 24}, {0.5, 10}.
    s.bursts.clear();
    if (burst > 0) s.bursts.push_back({0, burst});
    for (const ParticleBurstField& b : bursts)
        s.bursts.push_back({b.time, b.count});
    s.gravity = gravity;
    s.drag = drag;
    s.shapeRadius = shapeRadius;
    s.coneAngle = coneAngle;
    s.maxParticles = maxParticles;
    s.additive = additive;
    system.ApplyCapacity();
}

void ParticleEmitter::Awake() {
    // Emitters of one template get different streams: the look is the same, the sparks are not.
    uint32_t streamSeed = seed != 0 ? uint32_t(seed) : Id().index * 2654435761u + 1;
    // Replaces the whole system, so settings written through System() before this are lost; the
    // fields are copied in afterwards.
    system = ParticleSystem({}, streamSeed);
    ApplySettings();
}

void ParticleEmitter::OnEnable() {
    if (RenderSystem* s = RenderSystem::Of(*this)) s->Register(*this);
    if (playOnAwake) Play();
}

void ParticleEmitter::OnDisable() {
    if (renderSystem) renderSystem->Unregister(*this);
    // A pooled effect taken again starts clean.
    system.Stop(true);
    // Otherwise destroyWhenDone could destroy a re-enabled object before its effect had played.
    played = false;
}

void ParticleEmitter::FollowObject() {
    if (!IsAttached()) return;
    system.position = GetTransform().Position();
    system.rotation = GetTransform().Rotation();
}

void ParticleEmitter::Play() {
    FollowObject();
    system.Play();
    played = true;
}

// Leaves played set, so with destroyWhenDone the object still goes once no particle is left.
void ParticleEmitter::Stop(bool clear) {
    system.Stop(clear);
}

void ParticleEmitter::Burst(int count) {
    FollowObject();
    system.Emit(count);
    played = true;
}

void ParticleEmitter::LateUpdate() {
    FollowObject();
    system.Update(GetTime().DeltaTime());
    if (destroyWhenDone && played && !system.IsAlive()) Object().Destroy();
}

} // namespace Engine
