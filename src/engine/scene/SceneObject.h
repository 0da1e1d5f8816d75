#pragma once
// An object of a scene: a name, an active switch, a layer and a tag, its Transform (and through it
// its parent and children) and its components in the order they were added. Objects are created and
// destroyed by their Scene only (Scene::CreateObject, Destroy); hold an ObjectHandle, not a pointer,
// across frames.
#include "engine/scene/Handle.h"
#include "engine/scene/Transform.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

class Component;

class SceneObject {
public:
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;
    ~SceneObject();

    Scene& GetScene() const { return *scene; }
    HandleId Id() const { return id; }
    ObjectHandle Handle() const { return ObjectHandle(scene, id); }

    const std::string& Name() const { return name; }
    void SetName(std::string newName) { name = std::move(newName); }
    // "Root/Child/This", for messages.
    std::string Path() const;

    // The object's own switch.
    bool ActiveSelf() const { return activeSelf; }
    // Its switch and every parent's are on (and it is not being destroyed): only then do its
    // components run.
    bool ActiveInHierarchy() const { return activeInHierarchy; }
    // Switching on wakes and enables the components below (Awake the first time, then OnEnable);
    // switching off disables them (OnDisable) and stops their routines.
    void SetActive(bool active);

    // Layer index; names are resolved by the scene's layer table (set by the physics layer).
    int Layer() const { return layer; }
    void SetLayer(int index) { layer = index; }
    // False (and logged) when the scene has no layer of that name.
    bool SetLayer(std::string_view layerName);
    const std::string& Tag() const { return tag; }
    void SetTag(std::string newTag) { tag = std::move(newTag); }
    bool CompareTag(std::string_view t) const { return tag == t; }

    Transform& GetTransform() { return transform; }
    const Transform& GetTransform() const { return transform; }
    SceneObject* Parent() const;
    // A descendant by name or path ("A/B/C").
    SceneObject* Find(std::string_view path) const;

    // Destruction is deferred to the end of the frame; see Scene::Destroy.
    void Destroy();
    // Destroy was asked for this object or one of its parents; it still exists until the frame ends.
    bool IsDestroying() const { return destroying; }

    // ---- components
    // Adds a component; on an active object it wakes (Awake, OnEnable) before this returns.
    template <typename T, typename... A>
    T* AddComponent(A&&... args) {
        auto component = std::make_unique<T>(std::forward<A>(args)...);
        T* raw = component.get();
        AddComponent(std::unique_ptr<Component>(std::move(component)));
        return raw;
    }
    // Takes ownership; a component that already belongs to an object throws std::logic_error.
    Component* AddComponent(std::unique_ptr<Component> component);

    size_t ComponentCount() const { return components.size(); }
    // Goes up whenever a component is added to or removed from this object: an equal count means the
    // same list, so a system that read the list can skip reading it again.
    uint32_t ComponentsVersion() const { return componentsVersion; }
    Component* GetComponentAt(size_t index) const {
        return index < components.size() ? components[index].get() : nullptr;
    }

    // The first component of type T (or derived from T) on this object, in the order they were added.
    template <typename T>
    T* GetComponent() const {
        for (const auto& c : components)
            if (T* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <typename T>
    bool TryGetComponent(T*& out) const {
        out = GetComponent<T>();
        return out != nullptr;
    }
    // Every component of type T on this object; `out` is cleared first.
    template <typename T>
    void GetComponents(std::vector<T*>& out) const {
        out.clear();
        for (const auto& c : components)
            if (T* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    }
    // This object, then its parents, nearest first. Without `includeInactive` objects that are not
    // active in the hierarchy are skipped.
    template <typename T>
    T* GetComponentInParent(bool includeInactive = false) const {
        for (const SceneObject* o = this; o; o = o->Parent())
            if (includeInactive || o->activeInHierarchy)
                if (T* t = o->GetComponent<T>()) return t;
        return nullptr;
    }
    template <typename T>
    void GetComponentsInParent(std::vector<T*>& out, bool includeInactive = false) const {
        out.clear();
        for (const SceneObject* o = this; o; o = o->Parent())
            if (includeInactive || o->activeInHierarchy)
                for (const auto& c : o->components)
                    if (T* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    }
    // This object, then its descendants depth first in child order. Without `includeInactive`
    // objects that are not active in the hierarchy (and so everything below them) are skipped.
    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy) return nullptr;
        if (T* t = GetComponent<T>()) return t;
        for (const Transform* child : transform.Children())
            if (T* t = child->Object().GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    // Appends nothing to an uncleared list: `out` is cleared first.
    template <typename T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        out.clear();
        AppendComponentsInChildren(out, includeInactive);
    }
    template <typename T>
    void AppendComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy) return;
        for (const auto& c : components)
            if (T* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        for (const Transform* child : transform.Children())
            child->Object().AppendComponentsInChildren(out, includeInactive);
    }

private:
    friend class Scene;
    friend class Transform;
    SceneObject(Scene* scene, HandleId id, std::string name);

    Scene* scene;
    HandleId id;
    std::string name;
    std::string tag;
    int layer = 0;
    bool activeSelf = true;
    bool activeInHierarchy = false;
    bool destroying = false;
    bool dying = false;     // inside the end-of-frame destruction: never active again
    bool collected = false; // scratch flags of the destruction pass
    bool childrenToCompact = false;
    Transform transform;
    std::vector<std::unique_ptr<Component>> components;
    uint32_t componentsVersion = 0;
};

} // namespace Engine
