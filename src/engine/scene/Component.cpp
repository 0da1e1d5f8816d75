/*
 * Forwards a component's requests to the scene that owns its object, which does the actual work.
 * Most calls check `owner` first and do nothing on a detached component, but GetTime requires one.
 * Delayed calls are built as coroutines and started with a true flag, the same flag CancelInvoke
 * and IsInvoking pass to pick them out.
 */
#include "engine/scene/Component.h"

#include "engine/scene/Scene.h"

#include <algorithm>

namespace Engine {

Component::~Component() = default;

const Time& Component::GetTime() const {
    return owner->GetScene().GetTime();
}

void Component::SetEnabled(bool on) {
    if (enabled == on) return;
    // The switch changes before Refresh so that the scene sees the new state; while detached, only
    // the switch is stored.
    enabled = on;
    if (owner) owner->GetScene().Refresh(*this);
}

bool Component::IsActiveAndEnabled() const {
    return owner && enabled && !destroying && owner->ActiveInHierarchy();
}

void Component::DestroyComponent() {
    if (owner) owner->GetScene().Destroy(this);
}

RoutineHandle Component::StartRoutine(Routine routine) {
    if (!owner) return {};
    return owner->GetScene().StartRoutine(*this, std::move(routine));
}

void Component::StopRoutine(RoutineHandle& handle) {
    if (owner) owner->GetScene().StopRoutine(handle, this);
    // The caller's handle is reset even when there is no owner or the scene ignored it.
    handle.Reset();
}

void Component::StopAllRoutines() {
    if (owner) owner->GetScene().StopRoutinesOf(*this, false);
}

namespace {
// Parameters are taken by value because they must live in the coroutine frame across the wait;
// references could dangle.
Routine InvokeOnce(std::function<void()> callback, double delay) {
    co_await WaitForSeconds(delay);
    callback();
}

// Loops until the routine is stopped. Delay 1 and interval 0.5 aim for calls at about 1, 1.5 and 2
// seconds.
Routine InvokeEvery(std::function<void()> callback, double delay, double interval) {
    co_await WaitForSeconds(delay);
    for (;;) {
        callback();
        co_await WaitForSeconds(interval);
    }
}
} // namespace

void Component::Invoke(std::function<void()> callback, float delaySeconds) {
    // An empty std::function is refused here, as calling it later would throw.
    if (!owner || !callback) return;
    owner->GetScene().StartRoutine(*this, InvokeOnce(std::move(callback), delaySeconds), true);
}

void Component::InvokeRepeating(std::function<void()> callback, float delaySeconds, float intervalSeconds) {
    if (!owner || !callback) return;
    owner->GetScene().StartRoutine(
        *this, InvokeEvery(std::move(callback), delaySeconds, std::max(0.0f, intervalSeconds)), true);
}

void Component::CancelInvoke() {
    if (owner) owner->GetScene().StopRoutinesOf(*this, true);
}

bool Component::IsInvoking() const {
    return owner && owner->GetScene().HasRoutines(*this, true);
}

} // namespace Engine
