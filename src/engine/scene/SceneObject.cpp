/*
 * Implements a scene object's naming, lookup and switching, passing lifecycle work (activation,
 * destruction, attaching components) to the owning Scene and hierarchy lookups to the Transform.
 */
#include "engine/scene/SceneObject.h"

#include "engine/core/Log.h"
#include "engine/scene/Component.h"
#include "engine/scene/Scene.h"

namespace Engine {

ObjectHandle::ObjectHandle(const SceneObject* object) {
    if (object) {
        scene = &object->GetScene();
        id = object->Id();
    }
}

SceneObject::SceneObject(Scene* scene, HandleId id, std::string name)
    : scene(scene), id(id), name(std::move(name)), transform(this) {}

// Defined here because destroying the component list needs the full Component type, which the
// header only forward-declares.
SceneObject::~SceneObject() = default;

std::string SceneObject::Path() const {
    std::string path = name;
    for (const Transform* t = transform.Parent(); t; t = t->Parent())
        path = t->Object().Name() + "/" + path;
    return path;
}

void SceneObject::SetActive(bool active) {
    if (activeSelf == active) return;
    // Stored before the scene is told, so the hierarchy update sees the new switch.
    activeSelf = active;
    scene->UpdateActiveInHierarchy(*this);
}

bool SceneObject::SetLayer(std::string_view layerName) {
    int index = scene->LayerIndex(layerName);
    // A negative index means an unknown name; the object then keeps its current layer.
    if (index < 0) {
        Log::WarningIn(Path(), "No layer named '{}'", layerName);
        return false;
    }
    layer = index;
    return true;
}

SceneObject* SceneObject::Parent() const {
    return transform.Parent() ? &transform.Parent()->Object() : nullptr;
}

SceneObject* SceneObject::Find(std::string_view path) const {
    Transform* t = transform.Find(path);
    return t ? &t->Object() : nullptr;
}

void SceneObject::Destroy() {
    scene->Destroy(this);
}

Component* SceneObject::AddComponent(std::unique_ptr<Component> component) {
    // Taken before the move, which leaves the unique_ptr empty.
    Component* raw = component.get();
    scene->Attach(*this, std::move(component));
    return raw;
}

} // namespace Engine
