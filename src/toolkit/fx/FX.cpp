/*
 * Turns authored effect settings into live particle systems and plays copies of effect objects.
 * Awake builds the systems, enabling and disabling register and unregister them with the renderer,
 * and LateUpdate moves and advances them. PlayInstance picks a place, takes a copy through the
 * pools, positions it, switches it on and then starts its animator, particles, sound and camera
 * trigger. The systems and offsets vectors run in parallel, so an index means the same system in
 * both.
 */
#include "toolkit/fx/FX.h"

#include "engine/core/Log.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/Time.h"
#include "toolkit/fx/FXCamAnimator.h"

#include <algorithm>

namespace Toolkit {

using Engine::SceneObject;

Engine::ParticleSettings FXParticles::ToSettings() const {
    Engine::ParticleSettings s;
    s.duration = duration;
    s.looping = looping;
    s.lifetimeMin = lifetimeMin;
    s.lifetimeMax = lifetimeMax;
    s.speedMin = speedMin;
    s.speedMax = speedMax;
    s.sizeMin = sizeMin;
    s.sizeMax = sizeMax;
    s.endSizeFactor = endSizeFactor;
    s.startColor = startColor;
    s.endColor = endColor;
    s.emissionRate = emissionRate;
    // Drops any bursts the default settings may bring, so an empty authored list means no bursts.
    s.bursts.clear();
    // x is the time and y the count, cut to a whole number: {0.5, 7.9} becomes 7 particles at 0.5.
    for (const Engine::Vector2& b : bursts)
        s.bursts.push_back({b.x, int(b.y)});
    s.gravity = gravity;
    s.drag = drag;
    s.shapeRadius = shapeRadius;
    s.coneAngle = coneAngle;
    s.flat = flat;
    // A negative authored capacity, such as -5, becomes 0.
    s.maxParticles = std::max(maxParticles, 0);
    s.additive = additive;
    return s;
}

void FXParticles::VisitFields(Engine::FieldVisitor& v) {
    v.Field("duration", duration);
    v.Field("looping", looping);
    v.Field("lifetimeMin", lifetimeMin);
    v.Field("lifetimeMax", lifetimeMax);
    v.Field("speedMin", speedMin);
    v.Field("speedMax", speedMax);
    v.Field("sizeMin", sizeMin);
    v.Field("sizeMax", sizeMax);
    v.Field("endSizeFactor", endSizeFactor);
    v.Field("startColor", startColor);
    v.Field("endColor", endColor);
    v.Field("emissionRate", emissionRate);
    v.Field("bursts", bursts);
    v.Field("gravity", gravity);
    v.Field("drag", drag);
    v.Field("shapeRadius", shapeRadius);
    v.Field("coneAngle", coneAngle);
    v.Field("flat", flat);
    v.Field("maxParticles", maxParticles);
    v.Field("additive", additive);
    // Not part of ToSettings; BuildSystems keeps it in offsets for PlaceSystems.
    v.Field("offset", offset);
}

void FX::VisitFields(Engine::FieldVisitor& v) {
    v.Field("animated", animated);
    v.Field("particles", particles);
    v.Field("particlesArray", particlesArray);
    v.Field("soundFx", soundFx);
    v.Field("cameraTrigger", cameraTrigger);
    v.Field("defaultSpawningCont", defaultSpawningCont);
}

void FX::Awake() {
    // StartEffect sets this trigger, so it is added when the animator does not declare it already.
    if (animated && !animator.HasParameter("Play"))
        animator.AddParameter("Play", Engine::AnimatorParamType::Trigger);
    BuildSystems();
}

void FX::OnEnable() {
    ShowSystems(true);
}

void FX::OnDisable() {
    ShowSystems(false);
    // A pooled copy taken again starts clean.
    for (Engine::ParticleSystem& s : systems)
        s.Stop(true);
}

void FX::OnDestroy() {
    ShowSystems(false);
}

void FX::ShowSystems(bool shown) {
    // Templates in storage never draw; a scene without a render system draws nothing.
    Engine::RenderSystem* render = Engine::RenderSystem::Of(*this);
    // Without a renderer the systems still update, but are not drawn.
    if (!render) return;
    for (const Engine::ParticleSystem& s : systems)
        if (shown)
            render->RegisterParticles(s);
        else
            render->UnregisterParticles(s);
}

// Rebuilds both vectors from the authored data. Awake calls it before the systems are registered;
// the renderer is handed references to the elements, so a rebuild during registration would
// invalidate them.
void FX::BuildSystems() {
    systems.clear();
    offsets.clear();
    // Each system draws its own cosmetic stream, seeded from its place so that copies look alike.
    uint32_t seed = 1;
    auto add = [&](const FXParticles& p) {
        systems.emplace_back(p.ToSettings(), seed++);
        offsets.push_back(p.offset);
    };
    // A main system without capacity takes neither a slot nor a seed: with two further systems the
    // seeds are then 1 and 2, otherwise 1, 2 and 3. Entries of particlesArray are added whatever
    // their capacity.
    if (particles.maxParticles > 0) add(particles);
    for (const FXParticles& p : particlesArray)
        add(p);
    PlaceSystems();
}

void FX::PlaceSystems() {
    const Engine::Transform& t = GetTransform();
    const Engine::Quaternion rotation = t.Rotation();
    for (size_t i = 0; i < systems.size(); ++i) {
        systems[i].position = t.TransformPoint(offsets[i]);
        systems[i].rotation = rotation;
    }
}

void FX::LateUpdate() {
    const float dt = GetTime().DeltaTime();
    if (animated) animator.Update(dt);
    // The animator has already advanced, so an effect without particles still animates.
    if (systems.empty()) return;
    PlaceSystems();
    for (Engine::ParticleSystem& s : systems)
        s.Update(dt);
}

void FX::PlayParticles() {
    // The object may have moved since the last LateUpdate, so the systems are placed before they
    // start.
    PlaceSystems();
    for (Engine::ParticleSystem& s : systems)
        s.Play();
}

void FX::StopParticles() {
    for (Engine::ParticleSystem& s : systems)
        s.Stop();
}

void FX::StartEffect() {
    if (animated) animator.SetTrigger("Play");
    PlayParticles();
    // A pooled copy may still hold the sound of its previous play, and Play answers null when
    // there is none to make.
    SfxInstance.Reset();
    if (SFXInstance* sound = soundFx.Play(&Object())) SfxInstance = Engine::HandleOf(sound);
    if (!cameraTrigger.empty())
        if (FXCamAnimator* cam = FXCamAnimator::Instance(); cam && !cam->IsDestroying())
            cam->Trigger(cameraTrigger);
}

// The spawner sets the pose and the parent sets the place in the hierarchy. Given both, the copy
// sits under otherParent at the spawner's pose; given a spawner alone, it sits under the spawner;
// given neither, the default container serves as both.
FX* FX::PlayInstance(PrefabSource fx, SceneObject* spawnerObj, SceneObject* otherParent) {
    const SceneObject* source = fx.Object();
    if (!source) return nullptr;
    const FX* effect = source->GetComponent<FX>();
    SceneObject* spawner = spawnerObj;
    if (!spawner && effect) spawner = effect->defaultSpawningCont.Get();
    SceneObject* parent = otherParent ? otherParent : spawner;
    // With a pools manager in the current scene, a copy may go without a parent.
    if (!parent && !PoolsManager::Instance()) {
        Engine::Log::WarningIn(source->Name(),
                               "Effect played with no place to appear (no spawner, no parent)");
        return nullptr;
    }

    // The final false keeps the copy switched off until it has been placed.
    SceneObject* copy = PoolsManager::InstantiatePrefab(fx, parent, Engine::Vector3::Zero(),
                                                        Engine::Quaternion::Identity(), false);
    if (!copy) return nullptr;
    // Placed before it is switched on: emitters that play when enabled fire their first burst
    // where the effect shows, and so do its own particles and sound.
    if (spawner)
        copy->GetTransform().SetPositionAndRotation(spawner->GetTransform().Position(),
                                                    spawner->GetTransform().Rotation());
    copy->SetActive(true);
    // A source without an FX component is still copied and switched on, but the answer is null.
    FX* played = copy->GetComponent<FX>();
    if (played) played->StartEffect();
    return played;
}

FX* FX::TryPlayInstance(PrefabSource fx, SceneObject* spawnerObj, SceneObject* otherParent) {
    if (!fx) return nullptr;
    return PlayInstance(fx, spawnerObj, otherParent);
}

// This object itself does not start; its own defaultSpawningCont is what PlayInstance falls back
// on.
FX* FX::PlayNow() {
    return PlayInstance(Object(), nullptr, nullptr);
}

} // namespace Toolkit
