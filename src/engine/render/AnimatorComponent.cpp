/*
 * Feeds authored parameters and timed events into an Animator when the component wakes, then
 * advances it every update by the scene's delta time. Events come back through a callback to
 * Dispatch, which looks for a method by name from this object upward and afterwards raises the
 * event for code listeners.
 */
#include "engine/render/AnimatorComponent.h"

#include "engine/core/Log.h"
#include "engine/scene/MethodRegistry.h"
#include "engine/scene/Scene.h"

namespace Engine {

void AnimatorParamField::VisitFields(FieldVisitor& v) {
    v.Field("name", name);
    v.Field("type", type);
    v.Field("value", value);
}

void AnimatorEventField::VisitFields(FieldVisitor& v) {
    v.Field("motion", motion);
    v.Field("time", time);
    v.Field("name", name);
}

void AnimatorComponent::VisitFields(FieldVisitor& v) {
    v.Field("parameters", parameters);
    v.Field("events", events);
    v.Field("speed", speed);
    v.Field("playOnAwake", playOnAwake);
}

void AnimatorComponent::Awake() {
    for (const AnimatorParamField& p : parameters)
        animator.AddParameter(p.name, p.type, p.value);
    for (const AnimatorEventField& e : events)
        animator.AddEvent(e.motion, e.time, e.name);
    animator.speed = speed;
    // The callback captures `this`, so it is valid only while the component lives at the same
    // address.
    animator.onEvent = [this](const std::string& name) { Dispatch(name); };
    if (!playOnAwake.empty()) animator.Play(playOnAwake);
}

void AnimatorComponent::Update() {
    // Copied again each update so that a changed field takes effect; a speed set directly through
    // State() is overwritten here.
    animator.speed = speed;
    animator.Update(GetTime().DeltaTime());
}

void AnimatorComponent::Dispatch(const std::string& eventName) {
    // The nearest component, on this object or up its parents, that offers the method.
    bool called = false;
    if (const MethodRegistry* methods = GetScene().Methods()) {
        for (SceneObject* o = &Object(); o && !called; o = o->Parent()) {
            for (size_t i = 0; i < o->ComponentCount(); ++i) {
                Component* c = o->GetComponentAt(i);
                const MethodRegistry::Method* m = methods->Find(*c, eventName);
                // A method of the right name that takes arguments is passed over, and the search
                // goes on to the next component and then the parents.
                if (!m || m->arity != 0 || !m->callWithArgument) continue;
                m->callWithArgument(c, m->pointer, ListenerArgument{});
                called = true;
                break;
            }
        }
    }
    if (!called && !onEvent.HasListeners() && !warnedUnheard) {
        warnedUnheard = true;
        Log::WarningIn(Object().Path(), "animation event '{}' reached no method", eventName);
    }
    onEvent.Raise(eventName);
}

} // namespace Engine
