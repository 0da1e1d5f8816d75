/*
 * Passes a component's requests for switching, destruction and routines on to its owner's scene,
 * and copies declared fields for Clone. Delayed calls are routines as well, started with a `true`
 * flag that CancelInvoke and IsInvoking pass again to find them. Calls that go through the scene
 * test for an owner first, except GetTime, which needs an attached component.
 */
#include "engine/scene/Component.h"

#include "engine/scene/Fields.h"
#include "engine/scene/Scene.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace Engine {

Component::~Component() = default;

const Time& Component::GetTime() const {
    return owner->GetScene().GetTime();
}

void Component::SetEnabled(bool on) {
    if (enabled == on) return;
    enabled = on;
    // Without an owner there is no scene to tell, so only the flag changes.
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
    // Reset even when there is no owner, so the caller's handle is cleared either way.
    handle.Reset();
}

void Component::StopAllRoutines() {
    if (owner) owner->GetScene().StopRoutinesOf(*this, false);
}

namespace {
// The callback is taken by value so that it lives in the coroutine's frame; a reference would
// dangle once Invoke has returned.
Routine InvokeOnce(std::function<void()> callback, double delay) {
    co_await WaitForSeconds(delay);
    callback();
}

Routine InvokeEvery(std::function<void()> callback, double delay, double interval) {
    co_await WaitForSeconds(delay);
    // Has no exit of its own and runs until the routine is stopped. With a delay of 2 and an
    // interval of 0.5 it waits 2 seconds, calls, then waits 0.5 before each further call.
    for (;;) {
        callback();
        co_await WaitForSeconds(interval);
    }
}
} // namespace

void Component::Invoke(std::function<void()> callback, float delaySeconds) {
    // An empty std::function would throw when called, so it is turned away before a routine is
    // made.
    if (!owner || !callback) return;
    owner->GetScene().StartRoutine(*this, InvokeOnce(std::move(callback), delaySeconds), true);
}

void Component::InvokeRepeating(std::function<void()> callback, float delaySeconds, float intervalSeconds) {
    if (!owner || !callback) return;
    // A negative interval counts as 0, so -1 waits like 0 between calls.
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

namespace Engine {

namespace {

// Assigns each declared field of the source to the field at the same place in the copy.
class FieldCopier final : public FieldVisitor {
public:
    FieldCopier(const Component& source, const void* sourceStart, void* copyStart, size_t size)
        : FieldVisitor(WholeFields{}), source(source), sourceStart(static_cast<const char*>(sourceStart)),
          copyStart(static_cast<char*>(copyStart)), size(size) {}

protected:
    void OnWholeField(std::string_view name, void* value, AssignFn assign) override {
        const char* from = static_cast<const char*>(value);
        if (from < sourceStart || from >= sourceStart + size)
            throw std::logic_error(std::string(source.TypeName()) + ": field \"" + std::string(name) +
                                   "\" is not a member of the component, so a copy cannot take it");
        // The field's byte offset in the source finds the same member in the copy: a field 40
        // bytes past `sourceStart` is assigned to `copyStart` + 40. This holds only because both
        // objects are of the same complete type.
        assign(copyStart + (from - sourceStart), from);
    }

private:
    const Component& source;
    const char* sourceStart;
    char* copyStart;
    size_t size;
};

} // namespace

void Component::CopyFieldsFrom(const Component& source, const void* sourceStart, void* copyStart,
                               size_t size) {
    // The switch is a private member of the base, whose VisitFields declares nothing, so it is
    // copied by hand.
    enabled = source.enabled;
    FieldCopier copier(source, sourceStart, copyStart, size);
    // Visiting only reads the source: the copier writes to the copy alone.
    const_cast<Component&>(source).VisitFields(copier);
}

} // namespace Engine
