#pragma once
// The animation state of a model as a component: the parameters game code sets (SetFloat, SetBool,
// SetTrigger) and the authored timed events of its motions. An event calls, by name, a method taking
// no argument that a component of this object or of one of its parents registered with the scene's
// MethodRegistry (the nearest object first), and is raised on `onEvent` for code listeners.
//
//     { "type": "AnimatorComponent",
//       "parameters": [ { "name": "Speed", "type": "Float" }, { "name": "Attack", "type": "Trigger" } ],
//       "events": [ { "motion": "Attack", "time": 0.3, "name": "OnAttackHit" } ] }
//
// There are no clips: ProceduralMotion and game code read the parameters. Motions advance in Update
// on scaled time.
#include "engine/core/Event.h"
#include "engine/render/Animator.h"
#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"

#include <string>
#include <string_view>
#include <vector>

namespace Engine {

WAVECITY_ENUM_NAMES(AnimatorParamType, Float, Bool, Trigger)

struct AnimatorParamField {
    std::string name;
    AnimatorParamType type = AnimatorParamType::Float;
    float value = 0; // the default (0 or 1 for a bool)
    void VisitFields(FieldVisitor& v);
};

struct AnimatorEventField {
    std::string motion;
    float time = 0;
    std::string name;
    void VisitFields(FieldVisitor& v);
};

class AnimatorComponent : public Component {
    WAVECITY_COMPONENT(AnimatorComponent)
public:
    std::vector<AnimatorParamField> parameters;
    std::vector<AnimatorEventField> events;
    float speed = 1;
    // Played when the component wakes (empty: none).
    std::string playOnAwake;

    void VisitFields(FieldVisitor& v) override;

    // Parameters a model does not declare are missing and setting one is ignored.
    bool HasParameter(std::string_view name) const { return animator.HasParameter(name); }
    void SetFloat(std::string_view name, float value) { animator.SetFloat(name, value); }
    float GetFloat(std::string_view name) const { return animator.GetFloat(name); }
    void SetBool(std::string_view name, bool value) { animator.SetBool(name, value); }
    bool GetBool(std::string_view name) const { return animator.GetBool(name); }
    void SetTrigger(std::string_view name) { animator.SetTrigger(name); }
    void ResetTrigger(std::string_view name) { animator.ResetTrigger(name); }
    bool ConsumeTrigger(std::string_view name) { return animator.ConsumeTrigger(name); }
    void Play(std::string_view motion) { animator.Play(motion); }
    void Stop() { animator.Stop(); }
    const std::string& CurrentMotion() const { return animator.CurrentMotion(); }
    // The same for events wired in data (which pass a std::string).
    void PlayMotion(const std::string& motion) { animator.Play(motion); }
    void Trigger(const std::string& name) { animator.SetTrigger(name); }

    Animator& State() { return animator; }
    const Animator& State() const { return animator; }

    // Every event of a motion as it is crossed, after the data-wired method was called.
    Event<const std::string&> onEvent;

protected:
    void Awake() override;
    void Update() override;

private:
    void Dispatch(const std::string& eventName);
    Animator animator;
    bool warnedUnheard = false; // an event nobody hears is reported once per animator
};

} // namespace Engine
