#pragma once
// An event that code subscribes to like any Event and that may also carry listeners wired in data:
// each names a target object (and optionally which component type on it), a method registered in the
// MethodRegistry, and an optional argument.
//
//     { "onGameStarted": { "listeners": [ { "target": "UI/Hud", "method": "OnGameStarted" },
//                                         { "target": "UI/Intro", "method": "SetActive",
//                                           "argumentKind": "Bool", "boolArgument": false } ] } }
//
// Listeners are bound (method looked up) the first time the event is raised, through the registry
// of the target's scene, or earlier by Bind(). A method name that the target does not offer is logged
// with the type and the method, and that listener is skipped. Data-wired listeners are called first,
// in their order, then code subscriptions. A listener whose target was destroyed is skipped.
// Copying a SceneEvent copies its data-wired listeners (references remapped by the copier through
// VisitFields), never code subscriptions.
#include "engine/core/Event.h"
#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"
#include "engine/scene/MethodRegistry.h"

#include <string>
#include <tuple>
#include <type_traits>
#include <vector>

namespace Engine {

WAVECITY_ENUM_NAMES(ListenerArgumentKind, None, Bool, Int, Float, String)

struct PersistentListener {
    ObjectHandle target;
    std::string component; // type name; empty: the first component (then the object) offering the method
    std::string method;
    ListenerArgument argument;

    void VisitFields(FieldVisitor& v) {
        v.Field("target", target);
        v.Field("component", component);
        v.Field("method", method);
        v.Field("argumentKind", argument.kind);
        v.Field("boolArgument", argument.boolValue);
        v.Field("intArgument", argument.intValue);
        v.Field("floatArgument", argument.floatValue);
        v.Field("stringArgument", argument.stringValue);
    }
};

namespace Detail {
// The call a persistent listener resolves to. Non-template so that binding lives in one place.
struct BoundListener {
    ObjectHandle object;
    ComponentHandle<Component> component; // empty for object methods
    const MethodRegistry::Method* method = nullptr;
    bool useArgument = true; // false: pass the event's arguments
    ListenerArgument argument;

    void* Target() const;
};

// Resolves `listeners` through `registry` (or, when null, each target's scene registry), logging
// what cannot be bound. `parameters` is typeid(std::tuple<const A&...>) of the event's arguments.
void BindPersistentListeners(const std::vector<PersistentListener>& listeners, const MethodRegistry* registry,
                             const std::type_info& parameters, size_t arity, std::vector<BoundListener>& out);
} // namespace Detail

template <typename... Args>
class SceneEvent : public Event<Args...> {
public:
    SceneEvent() = default;
    SceneEvent(const SceneEvent& o) : Event<Args...>(o), listeners(o.listeners) {}
    SceneEvent& operator=(const SceneEvent& o) {
        Event<Args...>::operator=(o);
        listeners = o.listeners;
        Unbind();
        return *this;
    }
    SceneEvent(SceneEvent&&) noexcept = default;
    SceneEvent& operator=(SceneEvent&&) noexcept = default;

    const std::vector<PersistentListener>& PersistentListeners() const { return listeners; }
    void AddPersistentListener(PersistentListener listener) {
        listeners.push_back(std::move(listener));
        Unbind();
    }
    void ClearPersistentListeners() {
        listeners.clear();
        Unbind();
    }

    // Binds now with `registry`; null uses each target's scene registry.
    void Bind(const MethodRegistry* registry = nullptr) {
        bound.clear();
        Detail::BindPersistentListeners(listeners, registry, typeid(std::tuple<const std::decay_t<Args>&...>),
                                        sizeof...(Args), bound);
        isBound = true;
    }
    void Unbind() {
        bound.clear();
        isBound = false;
    }
    bool IsBound() const { return isBound; }

    void Raise(Args... args) {
        if (!listeners.empty()) {
            if (!isBound) Bind();
            if (!bound.empty()) {
                std::tuple<const std::decay_t<Args>&...> packed(args...);
                // Copied so that a listener that rewires this event does not pull the list away.
                for (size_t i = 0, n = bound.size(); i < n && i < bound.size(); ++i) {
                    const Detail::BoundListener b = bound[i];
                    void* target = b.Target();
                    if (!target) continue;
                    if (b.useArgument)
                        b.method->callWithArgument(target, b.method->pointer, b.argument);
                    else
                        b.method->callWithTuple(target, b.method->pointer, &packed);
                }
            }
        }
        Event<Args...>::Raise(args...);
    }

    // The data form: { "listeners": [ ... ] }. Visiting unbinds, since a copier may have moved targets.
    void VisitFields(FieldVisitor& v) {
        v.Field("listeners", listeners);
        Unbind();
    }

private:
    std::vector<PersistentListener> listeners;
    std::vector<Detail::BoundListener> bound;
    bool isBound = false;
};

} // namespace Engine
