/*
 * Turns named triggers into camera shake: Trigger() sets the animator's trigger and starts the
 * matching entries of `shakes`; Update() advances the wobble, then consumes those triggers.
 */
#include "toolkit/fx/FXCamAnimator.h"

#include "engine/scene/Time.h"

#include <algorithm>

namespace Toolkit {

void FXCamAnimator::AwakeInstance() {
    // The HasParameter check keeps a trigger listed twice, or already on the animator, from being
    // added again.
    for (const CamShakeDef& s : shakes)
        if (!animator.HasParameter(s.trigger))
            animator.AddParameter(s.trigger, Engine::AnimatorParamType::Trigger);
}

void FXCamAnimator::Trigger(std::string_view trigger) {
    animator.SetTrigger(trigger);
    for (const CamShakeDef& s : shakes)
        if (s.trigger == trigger) shake.Shake(s.amplitude, s.duration, s.frequency);
}

void FXCamAnimator::SetShakeScale(float scale) {
    shakeScale = std::clamp(scale, 0.0f, 1.0f);
    shake.SetEnabled(shakeScale > 0);
}

void FXCamAnimator::Update() {
    shake.Update(GetTime().DeltaTime());
    // A trigger is the signal of one frame: its shake has started.
    for (const CamShakeDef& s : shakes)
        animator.ConsumeTrigger(s.trigger);
}

} // namespace Toolkit
