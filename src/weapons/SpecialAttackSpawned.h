#pragma once
// An object a special attack leaves behind (a totem, a turret, a pet's kennel): it lives for a set
// time, then plays its exit for `destroyingDuration` seconds and goes.
#include "engine/core/Event.h"
#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"

namespace Engine {
class AnimatorComponent;
}

namespace Wavecity {

class SpecialAttackSpawned : public Engine::Component {
    WAVECITY_COMPONENT(SpecialAttackSpawned)
public:
    // Gets the trigger "Destroy" at the exit; optional.
    Engine::ComponentHandle<Engine::AnimatorComponent> anim;
    float destroyingDuration = 0.5f;
    Engine::TemplateRef spawnFx;
    Engine::TemplateRef destroyFx;
    Engine::Event<> OnDestroying;
    Engine::ObjectHandle launcher;
    float duration = 0;
    double destroyTime = 0;
    bool destroying = false;

    void Setup(Engine::SceneObject* launcherObject, float lifeDuration);

    void VisitFields(Engine::FieldVisitor& v) override;

protected:
    void Update() override;

private:
    bool setUp = false;
};

} // namespace Wavecity
