#pragma once
// The base of every behaviour attached to a scene object.
//
//     class Spinner : public Engine::Component {
//         WAVECITY_COMPONENT(Spinner)
//     public:
//         float speed = 90;
//         void VisitFields(Engine::FieldVisitor& v) override { v.Field("speed", speed); }
//     protected:
//         void Update() override { ... }
//     };
//
// Lifecycle, in this fixed order for each component:
//   Awake      once, when the component exists on an object active in the hierarchy (at AddComponent,
//              or when the object first becomes active), even if the component itself is disabled;
//   OnEnable   each time it becomes active and enabled;
//   Start      once, before its first FixedUpdate, Update or LateUpdate;
//   FixedUpdate per physics step; Update per frame; LateUpdate per frame after the routines;
//   OnDisable  each time it stops being active and enabled (and before OnDestroy);
//   OnDestroy  once, at the end of the frame in which it (or its object) was destroyed, if it ever woke.
// Components run in creation order (so a tree built parent first runs parent first). A component
// created during a phase is not called by that phase. Only the phases a class overrides cost anything:
// WAVECITY_COMPONENT records which of FixedUpdate, Update and LateUpdate the class defines.
//
// An exception thrown by a hook is logged with the object's name and the loop goes on.
#include "engine/core/Event.h"
#include "engine/scene/Handle.h"
#include "engine/scene/Routine.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Time.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>

namespace Engine {

class FieldVisitor; // engine/scene/Fields.h

namespace Detail {
enum HookBits : uint32_t { kHookFixedUpdate = 1u << 0, kHookUpdate = 1u << 1, kHookLateUpdate = 1u << 2 };
constexpr uint32_t kAllHooks = kHookFixedUpdate | kHookUpdate | kHookLateUpdate;

// A hook is overridden when naming it through the derived class gives a member of a class other
// than Component (an override in the class itself or in any base between).
template <typename Fixed, typename Update, typename Late>
constexpr uint32_t HookMaskOf() {
    using Base = void (Component::*)();
    return (std::is_same_v<Fixed, Base> ? 0u : kHookFixedUpdate) |
           (std::is_same_v<Update, Base> ? 0u : kHookUpdate) |
           (std::is_same_v<Late, Base> ? 0u : kHookLateUpdate);
}
} // namespace Detail

// Put first in the body of every concrete component class.
#define WAVECITY_COMPONENT(Type)                                                                             \
public:                                                                                                      \
    static constexpr const char* StaticTypeName() {                                                          \
        return #Type;                                                                                        \
    }                                                                                                        \
    const char* TypeName() const override {                                                                  \
        return #Type;                                                                                        \
    }                                                                                                        \
    std::unique_ptr<::Engine::Component> Clone() const override {                                            \
        auto copy = std::make_unique<Type>();                                                                \
        copy->CopyFieldsFrom(*this, this, copy.get(), sizeof(Type));                                         \
        return copy;                                                                                         \
    }                                                                                                        \
    ::std::uint32_t HookMask() const override {                                                              \
        return ::Engine::Detail::HookMaskOf<decltype(&Type::FixedUpdate), decltype(&Type::Update),           \
                                            decltype(&Type::LateUpdate)>();                                  \
    }                                                                                                        \
                                                                                                             \
private:
class Component {
public:
    virtual ~Component();
    Component& operator=(const Component&) = delete;

    virtual const char* TypeName() const = 0;
    // A copy of the component's configuration, with none of its running state: a default-constructed
    // component of the same type that takes the enabled switch and every field its VisitFields
    // declares, each assigned whole. Anything else (caches, subscriptions, what Awake finds) starts
    // as the type's default, so a member that is not a field is never copied.
    virtual std::unique_ptr<Component> Clone() const = 0;
    // Declares the fields (see engine/scene/Fields.h).
    virtual void VisitFields(FieldVisitor&) {}
    // Which per-step hooks the class overrides (set by WAVECITY_COMPONENT).
    virtual uint32_t HookMask() const { return Detail::kAllHooks; }

    // ---- where it lives
    bool IsAttached() const { return owner != nullptr; }
    SceneObject& Object() const { return *owner; }
    Transform& GetTransform() const { return owner->GetTransform(); }
    Scene& GetScene() const { return owner->GetScene(); }
    const Time& GetTime() const;
    const std::string& Name() const { return owner->Name(); }
    HandleId Id() const { return id; }

    // ---- switches
    bool Enabled() const { return enabled; }
    void SetEnabled(bool on);
    // Enabled, on an object active in the hierarchy, and not being destroyed.
    bool IsActiveAndEnabled() const;
    bool IsDestroying() const { return destroying; }
    // Destroys this component (not its object) at the end of the frame.
    void DestroyComponent();

    // ---- components of the same object and around it
    template <typename T>
    T* GetComponent() const {
        return owner->GetComponent<T>();
    }
    template <typename T>
    void GetComponents(std::vector<T*>& out) const {
        owner->GetComponents(out);
    }
    template <typename T>
    T* GetComponentInParent(bool includeInactive = false) const {
        return owner->GetComponentInParent<T>(includeInactive);
    }
    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        return owner->GetComponentInChildren<T>(includeInactive);
    }
    template <typename T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        owner->GetComponentsInChildren(out, includeInactive);
    }

    // ---- routines and delayed calls, all stopped when this component is disabled or destroyed
    // Runs the routine up to its first wait. On a component that is not active and enabled nothing
    // runs: the routine is dropped, an error is logged and the handle reads as not running.
    RoutineHandle StartRoutine(Routine routine);
    // Stops a routine of this component (a stale or foreign handle is ignored) and resets the handle.
    void StopRoutine(RoutineHandle& handle);
    void StopAllRoutines();
    // Calls `callback` once after `delaySeconds` of scaled time (never in the current frame).
    void Invoke(std::function<void()> callback, float delaySeconds);
    // Calls `callback` after `delaySeconds`, then every `intervalSeconds` (at most once per frame).
    void InvokeRepeating(std::function<void()> callback, float delaySeconds, float intervalSeconds);
    // Cancels every pending Invoke and InvokeRepeating of this component.
    void CancelInvoke();
    bool IsInvoking() const;

    // Subscriptions made through this lifetime end when the component is destroyed:
    //     damageable->onDie.Subscribe(this, &Hud::OnPlayerDied);
    Lifetime& Subscriptions() { return lifetime; }

protected:
    Component() = default;
    // Copying goes through the field list (Clone), never through a copy constructor, so that a
    // field cannot be forgotten and state that is not a field is never copied.
    Component(const Component&) = delete;

    // Clone's work for a freshly made `this`: `sourceStart` and `copyStart` are the starts of the
    // source and of this copy as their complete type, of `size` bytes. A declared field outside the
    // object is a programming error (std::logic_error): it could not be found in the copy.
    void CopyFieldsFrom(const Component& source, const void* sourceStart, void* copyStart, size_t size);

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

private:
    friend class Scene;
    friend class SceneObject;

    SceneObject* owner = nullptr;
    HandleId id;
    uint64_t sequence = 0;     // creation order in the scene, the order of every phase
    uint32_t hookMask = 0;     // read once when attached
    uint32_t firstRoutine = 0; // head of this component's routine list in the scene (0: none)
    uint32_t inPhases = 0;     // per-step lists it is in now
    bool enabled = true;
    bool awoken = false;
    bool waking = false;    // inside its own Awake
    bool destroyed = false; // OnDestroy was called
    bool live = false;      // OnEnable was called and OnDisable not since
    bool started = false;
    bool startQueued = false;
    uint32_t startQueueIndex = 0; // where it waits in the scene's pending starts, while startQueued
    bool destroying = false;      // destruction asked; it goes at the end of the frame
    bool dying = false;           // inside the end-of-frame destruction
    Lifetime lifetime;
};

// ---- handle members that need Component
template <typename T>
ComponentHandle<T>::ComponentHandle(const T* component) {
    if (component && component->IsAttached()) {
        scene = &component->GetScene();
        id = component->Id();
    }
}

template <typename T>
T* ComponentHandle<T>::Get() const {
    if (id.IsNull()) return nullptr;
    return static_cast<T*>(ResolveComponent(scene, id));
}

template <typename T>
ComponentHandle<T> HandleOf(const T* component) {
    return ComponentHandle<T>(component);
}

} // namespace Engine
