#pragma once
// The one way the game plays a one-off visual effect (hits, deaths, level-ups, transitions): an
// effect template carries an FX with its particle systems, an optional animator, an optional sound and
// an optional camera shake; playing it takes a copy through the pools at a scene object and starts
// everything at once. Playing does not release the copy: a DelayedDestroy on the template, or the
// caller, gives it back.
//
//     FX::TryPlayInstance(def.hitFx, &enemy->Object(), runContainer);   // an unset effect does nothing
//
// The particle systems live in the component; while the effect is active they are registered with
// the scene's render system, which draws them.
#include "engine/render/Animator.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"
#include "toolkit/audio/SFX.h"
#include "toolkit/audio/SFXInstance.h"
#include "toolkit/pooling/PoolsManager.h"

#include <string>
#include <vector>

namespace Toolkit {

// An authored particle system of an effect.
struct FXParticles {
    float duration = 1;
    bool looping = false;
    float lifetimeMin = 0.5f, lifetimeMax = 1;
    float speedMin = 1, speedMax = 3;
    float sizeMin = 0.2f, sizeMax = 0.35f;
    float endSizeFactor = 0.2f;
    Engine::Color startColor = Engine::Color::White();
    Engine::Color endColor = Engine::Color{1, 1, 1, 0};
    float emissionRate = 0;
    // One burst at the start unless more are given: (time, count) pairs.
    std::vector<Engine::Vector2> bursts{{0, 12}};
    Engine::Vector3 gravity{0, -4, 0};
    float drag = 0.5f;
    float shapeRadius = 0.1f;
    float coneAngle = 180;
    // Emitted along the ground only (a wave's ring).
    bool flat = false;
    int32_t maxParticles = 64;
    bool additive = false;
    // Where it emits from, relative to the effect's object.
    Engine::Vector3 offset;

    // No system at all (no capacity).
    static FXParticles None() {
        FXParticles p;
        p.maxParticles = 0;
        return p;
    }
    Engine::ParticleSettings ToSettings() const;
    void VisitFields(Engine::FieldVisitor& v);
};

class FX : public Engine::Component {
    WAVECITY_COMPONENT(FX)
public:
    // The animator gets the trigger "Play" when the effect plays.
    bool animated = false;
    Engine::Animator animator;
    // The main system (none when it has no capacity) and the further ones, played and stopped with it.
    FXParticles particles = FXParticles::None();
    std::vector<FXParticles> particlesArray;
    SFX soundFx;
    // A trigger for the main camera's shake animator; empty for none.
    std::string cameraTrigger;
    // Where the effect plays when no place is given.
    Engine::ObjectHandle defaultSpawningCont;
    // The sound of the last play; empty when the effect has no sound.
    Engine::ComponentHandle<SFXInstance> SfxInstance;

    // Plays a copy of the effect `fx` (a template, or a live effect object) under `otherParent` (the
    // spawner when none), placed at the spawner's world position and rotation (the default container
    // when no spawner is given). Null when `fx` is unset or has no place to play.
    static FX* PlayInstance(PrefabSource fx, Engine::SceneObject* spawnerObj,
                            Engine::SceneObject* otherParent);
    // The same; an absent effect plays nothing.
    static FX* TryPlayInstance(PrefabSource fx, Engine::SceneObject* spawnerObj,
                               Engine::SceneObject* otherParent);
    // Plays a copy of this (live) effect at its default container.
    FX* PlayNow();

    void PlayParticles();
    void StopParticles();

    // The systems to draw: the main one (when it has capacity) first.
    const std::vector<Engine::ParticleSystem>& ParticleSystems() const { return systems; }
    // The same, for callers that resize a played copy (a wave scales its effect to its radius).
    std::vector<Engine::ParticleSystem>& MutableParticleSystems() { return systems; }

    void VisitFields(Engine::FieldVisitor& v) override;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void LateUpdate() override;

private:
    void BuildSystems();
    void StartEffect(); // the copy's start: animator, particles, sound, camera
    void PlaceSystems();
    void ShowSystems(bool shown);

    std::vector<Engine::ParticleSystem> systems;
    std::vector<Engine::Vector3> offsets;
};

} // namespace Toolkit
