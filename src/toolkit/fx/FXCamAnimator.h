#pragma once
// On the main camera: its shake. Effects send it their camera trigger ("Shake", "ShakeBig", ...);
// each trigger the camera knows starts a decaying wobble, and the camera's owner adds Offset() to
// the drawn camera's position. The player's setting scales every shake (0 switches them off).
#include "engine/render/Animator.h"
#include "engine/render/FollowCamera.h"
#include "engine/scene/Fields.h"
#include "toolkit/features/UniqueInstance.h"

#include <string>
#include <vector>

namespace Toolkit {

// What one camera trigger does.
struct CamShakeDef {
    std::string trigger;
    float amplitude = 0.25f; // world units
    float duration = 0.3f;   // seconds
    float frequency = 18;    // wobbles per second
    void VisitFields(Engine::FieldVisitor& v) {
        v.Field("trigger", trigger);
        v.Field("amplitude", amplitude);
        v.Field("duration", duration);
        v.Field("frequency", frequency);
    }
};

class FXCamAnimator : public UniqueInstance<FXCamAnimator> {
    WAVECITY_COMPONENT(FXCamAnimator)
public:
    Engine::Animator animator;
    // The shake triggers the camera knows, declared when it wakes.
    std::vector<CamShakeDef> shakes{
        {"ShakeSmall", 0.1f, 0.2f, 20}, {"Shake", 0.2f, 0.25f, 18}, {"ShakeBig", 0.45f, 0.4f, 16}};
    // The player's setting: 1 full, 0 none.
    float shakeScale = 1;

    // Sets the animator's trigger for this frame and starts its shake; an unknown trigger shakes
    // nothing.
    void Trigger(std::string_view trigger);
    void SetShakeScale(float scale);
    // To add to the drawn camera's position this frame.
    Engine::Vector3 Offset() const { return shake.Offset() * shakeScale; }
    const Engine::CameraShake& Shake() const { return shake; }

    void VisitFields(Engine::FieldVisitor& v) override { v.Field("shakes", shakes); }

protected:
    void AwakeInstance() override;
    void Update() override;

private:
    Engine::CameraShake shake;
};

} // namespace Toolkit
