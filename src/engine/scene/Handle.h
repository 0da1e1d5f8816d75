#pragma once
// Weak, generation-checked references. A handle names a slot in its scene's storage and the
// generation that slot had when the handle was made; once the target is destroyed the slot's
// generation moves on and every old handle reads as empty. Nothing holds a raw pointer to another
// object across frames: hold a handle and call Get() when you need the target.
#include <cstdint>

namespace Engine {

class Scene;
class SceneObject;
class Component;

// The untyped core shared by object and component handles.
struct HandleId {
    uint32_t index = 0;      // slot in the scene's storage
    uint32_t generation = 0; // 0 never names a live slot
    constexpr bool operator==(const HandleId&) const = default;
    constexpr bool IsNull() const { return generation == 0; }
};

// Resolves ids to live targets; implemented by Scene. Declared here so handles stay header-light.
SceneObject* ResolveObject(const Scene* scene, HandleId id);
Component* ResolveComponent(const Scene* scene, HandleId id);

class ObjectHandle {
public:
    ObjectHandle() = default;
    ObjectHandle(const Scene* scene, HandleId id) : scene(scene), id(id) {}
    ObjectHandle(const SceneObject* object); // null-safe

    SceneObject* Get() const { return id.IsNull() ? nullptr : ResolveObject(scene, id); }
    SceneObject* operator->() const { return Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const ObjectHandle& o) const { return scene == o.scene && id == o.id; }
    HandleId Id() const { return id; }
    const Scene* OwnerScene() const { return scene; }
    void Reset() { *this = {}; }

private:
    const Scene* scene = nullptr;
    HandleId id;
};

// Handle to a component of type T (T derives from Component).
template <typename T>
class ComponentHandle {
public:
    ComponentHandle() = default;
    ComponentHandle(const Scene* scene, HandleId id) : scene(scene), id(id) {}
    ComponentHandle(const T* component); // null-safe; defined in Component.h

    T* Get() const;
    T* operator->() const { return Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const ComponentHandle& o) const { return scene == o.scene && id == o.id; }
    HandleId Id() const { return id; }
    const Scene* OwnerScene() const { return scene; }
    void Reset() { *this = {}; }

private:
    const Scene* scene = nullptr;
    HandleId id;
};

} // namespace Engine
