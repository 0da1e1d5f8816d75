/*
 * Times the life of a spawned object: Setup starts the clock, and Update plays the exit once, then
 * gives the object to the pool.
 */
#include "weapons/SpecialAttackSpawned.h"

#include "engine/render/AnimatorComponent.h"
#include "engine/scene/Scene.h"
#include "toolkit/fx/FX.h"
#include "toolkit/pooling/PoolsManager.h"

namespace Wavecity {

void SpecialAttackSpawned::VisitFields(Engine::FieldVisitor& v) {
    v.Field("anim", anim);
    v.Field("destroyingDuration", destroyingDuration);
    v.Field("spawnFx", spawnFx);
    v.Field("destroyFx", destroyFx);
}

void SpecialAttackSpawned::Setup(Engine::SceneObject* launcherObject, float lifeDuration) {
    launcher = Engine::ObjectHandle(launcherObject);
    duration = lifeDuration;
    // With a life of 10 set at time 100 and the default exit of 0.5, the exit starts after 110 and
    // the release follows after 110.5.
    destroyTime = GetTime().Now() + double(lifeDuration);
    destroying = false;
    Toolkit::FX::TryPlayInstance(spawnFx, &Object(), Object().Parent());
}

void SpecialAttackSpawned::Update() {
    const double now = GetTime().Now();
    if (!(now > destroyTime)) return;
    // The flag keeps the effect, trigger and event to one time while the exit lasts.
    if (!destroying) {
        destroying = true;
        Toolkit::FX::TryPlayInstance(destroyFx, &Object(), Object().Parent());
        if (Engine::AnimatorComponent* a = anim.Get()) a->SetTrigger("Destroy");
        OnDestroying.Raise();
    }
    if (now > destroyTime + double(destroyingDuration)) Toolkit::PoolsManager::ReleaseObject(&Object());
}

} // namespace Wavecity
