#pragma once
// On the main camera: the animator of its shake. Effects send it their camera trigger; the camera's
// owner reads the triggers (Animator::ConsumeTrigger) and shakes.
#include "engine/render/Animator.h"
#include "engine/scene/Fields.h"
#include "toolkit/features/UniqueInstance.h"

#include <string>
#include <vector>

namespace Toolkit {

class FXCamAnimator : public UniqueInstance<FXCamAnimator> {
    WAVECITY_COMPONENT(FXCamAnimator)
public:
    Engine::Animator animator;
    // The shake triggers the camera knows ("Shake", "BigShake", ...), declared when it wakes.
    std::vector<std::string> triggers;

    void Trigger(std::string_view trigger) { animator.SetTrigger(trigger); }

    void VisitFields(Engine::FieldVisitor& v) override { v.Field("triggers", triggers); }

protected:
    void AwakeInstance() override {
        for (const std::string& t : triggers)
            if (!animator.HasParameter(t)) animator.AddParameter(t, Engine::AnimatorParamType::Trigger);
    }
};

} // namespace Toolkit
