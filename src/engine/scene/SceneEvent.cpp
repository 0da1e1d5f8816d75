/*
 * Turns listeners stored as data (a target object, an optional component type name, a method name
 * and an optional fixed argument) into bound listeners that hold handles and a method entry. Each
 * one passes through target, registry, method lookup and argument check in that order, and a
 * failure at any stage is logged and drops only that listener. The pointer to call on is not kept
 * but fetched from the handles on request, since the target may be destroyed after binding.
 */
#include "engine/scene/SceneEvent.h"

#include "engine/core/Log.h"
#include "engine/scene/Scene.h"

namespace Engine {

namespace Detail {

// The pointer is untyped, so it must match what the method expects: the object for methods found
// on the object itself, otherwise the component that binding stored.
void* BoundListener::Target() const {
    if (method->onObject) return object.Get();
    return component.Get();
}

namespace {
std::string ComponentTypes(const SceneObject& o) {
    std::string list;
    for (size_t i = 0; i < o.ComponentCount(); ++i) {
        if (!list.empty()) list += ", ";
        list += o.GetComponentAt(i)->TypeName();
    }
    return list.empty() ? "SceneObject" : list;
}

// The words complete the log text "does not take {} argument", hence the articles.
std::string_view KindName(ListenerArgumentKind k) {
    switch (k) {
    case ListenerArgumentKind::None:
        return "no";
    case ListenerArgumentKind::Bool:
        return "a bool";
    case ListenerArgumentKind::Int:
        return "an int";
    case ListenerArgumentKind::Float:
        return "a float";
    case ListenerArgumentKind::String:
        return "a string";
    }
    return "an unknown";
}
} // namespace

// Results are appended to `out` in listener order; existing entries stay.
void BindPersistentListeners(const std::vector<PersistentListener>& listeners, const MethodRegistry* registry,
                             const std::type_info& parameters, size_t arity,
                             std::vector<BoundListener>& out) {
    for (const PersistentListener& l : listeners) {
        SceneObject* object = l.target.Get();
        if (!object) {
            Log::Warning("Scene event listener '{}' has no target object; skipped", l.method);
            continue;
        }
        // A registry passed in wins over the one set on the target's scene.
        const MethodRegistry* methods = registry ? registry : object->GetScene().Methods();
        if (!methods) {
            Log::ErrorIn(object->Path(), "No method registry to bind the listener '{}'; skipped", l.method);
            continue;
        }
        const MethodRegistry::Method* method = nullptr;
        Component* component = nullptr;
        // With no component type named, every component qualifies, so a failed lookup is reported
        // as an unknown method, not a missing type.
        bool typeFound = l.component.empty();
        for (size_t i = 0; i < object->ComponentCount() && !method; ++i) {
            Component* c = object->GetComponentAt(i);
            if (!l.component.empty() && l.component != c->TypeName()) continue;
            typeFound = true;
            if ((method = methods->Find(*c, l.method))) component = c;
        }
        // Object methods are tried last and only when no type is named, so a component's method of
        // the same name wins.
        if (!method && l.component.empty()) method = methods->FindOnObject(l.method);
        if (!method) {
            if (!typeFound)
                Log::ErrorIn(object->Path(),
                             "Scene event listener: no {} on the target for method '{}'; skipped",
                             l.component, l.method);
            else
                Log::ErrorIn(object->Path(), "Scene event listener: unknown method '{}' on {}; skipped",
                             l.method, l.component.empty() ? ComponentTypes(*object) : l.component);
            continue;
        }
        BoundListener b;
        b.object = ObjectHandle(object);
        if (component) b.component = ComponentHandle<Component>(component);
        b.method = method;
        b.argument = l.argument;
        // A fixed argument replaces the event's own, so `arity` and `parameters` are not
        // consulted: an Int argument fits a one-int method even on an event with two parameters.
        if (l.argument.kind != ListenerArgumentKind::None) {
            if (method->arity != 1 || method->argumentKind != l.argument.kind) {
                Log::ErrorIn(object->Path(), "Scene event listener: {}.{} does not take {} argument; skipped",
                             method->typeName, method->name, KindName(l.argument.kind));
                continue;
            }
            b.useArgument = true;
        } else if (method->arity == 0) {
            b.useArgument = true;
        } else if (method->arity == arity && *method->parameters == parameters) {
            // Types must match exactly; no conversion is tried.
            b.useArgument = false;
        } else {
            Log::ErrorIn(object->Path(),
                         "Scene event listener: {}.{} does not take the event's arguments; skipped",
                         method->typeName, method->name);
            continue;
        }
        out.push_back(std::move(b));
    }
}

} // namespace Detail

} // namespace Engine
