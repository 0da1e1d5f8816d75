/*
 * Keeps parameters in a flat list searched by name, and events in one list sorted by motion and
 * then time. Each getter and setter checks the type as well as the name, so a wrong name or type
 * reads as zero or false and writes nothing. Play restarts the clock and fires the events at time
 * 0; Update then advances the clock and fires those it passes. The `plays` counter links the two,
 * letting Update notice that a handler has started or stopped a motion.
 */
#include "engine/render/Animator.h"

#include <algorithm>

namespace Engine {

void Animator::AddParameter(std::string name, AnimatorParamType type, float defaultValue) {
    if (Param* p = FindParam(name)) {
        p->type = type;
        p->value = defaultValue;
        return;
    }
    params.push_back({std::move(name), type, type == AnimatorParamType::Trigger ? 0 : defaultValue});
}

Animator::Param* Animator::FindParam(std::string_view name) {
    for (auto& p : params)
        if (p.name == name) return &p;
    return nullptr;
}
const Animator::Param* Animator::FindParam(std::string_view name) const {
    for (const auto& p : params)
        if (p.name == name) return &p;
    return nullptr;
}

bool Animator::HasParameter(std::string_view name) const {
    return FindParam(name) != nullptr;
}
bool Animator::HasParameter(std::string_view name, AnimatorParamType type) const {
    const Param* p = FindParam(name);
    return p && p->type == type;
}

void Animator::SetFloat(std::string_view name, float value) {
    if (Param* p = FindParam(name); p && p->type == AnimatorParamType::Float) p->value = value;
}
float Animator::GetFloat(std::string_view name) const {
    const Param* p = FindParam(name);
    return p && p->type == AnimatorParamType::Float ? p->value : 0;
}
void Animator::SetBool(std::string_view name, bool value) {
    if (Param* p = FindParam(name); p && p->type == AnimatorParamType::Bool) p->value = value ? 1.0f : 0.0f;
}
bool Animator::GetBool(std::string_view name) const {
    const Param* p = FindParam(name);
    return p && p->type == AnimatorParamType::Bool && p->value != 0;
}
void Animator::SetTrigger(std::string_view name) {
    if (Param* p = FindParam(name); p && p->type == AnimatorParamType::Trigger) p->value = 1;
}
void Animator::ResetTrigger(std::string_view name) {
    if (Param* p = FindParam(name); p && p->type == AnimatorParamType::Trigger) p->value = 0;
}
bool Animator::IsTriggerSet(std::string_view name) const {
    const Param* p = FindParam(name);
    return p && p->type == AnimatorParamType::Trigger && p->value != 0;
}
bool Animator::ConsumeTrigger(std::string_view name) {
    Param* p = FindParam(name);
    if (!p || p->type != AnimatorParamType::Trigger || p->value == 0) return false;
    p->value = 0;
    return true;
}

// Keeps `events` sorted, which is what gives Update its time order. With upper_bound, a new event
// goes after those of equal motion and time, so ties fire in the order they were added.
void Animator::AddEvent(std::string motion, float time, std::string eventName) {
    Event e{std::move(motion), time, std::move(eventName)};
    auto it = std::upper_bound(events.begin(), events.end(), e, [](const Event& a, const Event& b) {
        return a.motion != b.motion ? a.motion < b.motion : a.time < b.time;
    });
    events.insert(it, std::move(e));
}

void Animator::Play(std::string_view motion) {
    current = motion;
    motionTime = 0;
    // Counted before any handler runs, so an Update further up the call stack sees the change even
    // when the same motion is played again.
    ++plays;
    // Events at time 0 fire as the motion starts.
    for (const auto& e : events)
        if (e.motion == current && e.time <= 0 && onEvent) onEvent(e.name);
}

void Animator::Stop() {
    current.clear();
    motionTime = 0;
    ++plays;
}

void Animator::Update(float deltaTime) {
    if (current.empty()) return;
    float before = motionTime;
    // The clock has no end: a motion stays current, and its time keeps growing, until Stop or
    // another Play.
    motionTime += deltaTime * speed;
    // A handler may play, replay or stop a motion; stop walking this one's events then.
    const uint32_t playing = plays;
    for (const auto& e : events) {
        // The window excludes its start and includes its end, so no event fires twice. Going from
        // 0.25 to 0.35 fires an event at 0.3; the next step starts at 0.35 and skips it. An event
        // at time 0 was already fired by Play.
        if (e.motion != current || e.time <= before || e.time > motionTime) continue;
        if (onEvent) onEvent(e.name);
        if (plays != playing) break;
    }
}

} // namespace Engine
