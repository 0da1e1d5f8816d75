#pragma once
// Instantiation: a deep copy of an object tree, either a loaded template's prototype or a live
// object. Each object is copied with its name, switch, layer, tag and local transform, each component
// through Clone(); then every object and component reference in the copies that pointed inside the
// source tree is remapped to the matching copy, while references to anything outside it (and to
// assets and templates) are kept. The copy is built switched off and switched on at the end only if
// `startActive`, so its components wake (Awake, OnEnable) with the whole tree complete.
#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"

namespace Engine {

class ObjectTemplate;
class Scene;
class SceneObject;

// A copy of the template under `parent` (null: a root of `scene`) at local `position` and
// `rotation`, that is at the parent's transformation of them.
SceneObject* Instantiate(const ObjectTemplate& source, Scene& scene, SceneObject* parent,
                         const Vector3& position, const Quaternion& rotation, bool startActive = true);
// The same at the template root's own authored position and rotation.
SceneObject* Instantiate(const ObjectTemplate& source, Scene& scene, SceneObject* parent = nullptr,
                         bool startActive = true);

// A copy of a live (or stored) object and everything below it, into `scene` under `parent`.
SceneObject* CloneObject(const SceneObject& source, Scene& scene, SceneObject* parent,
                         const Vector3& position, const Quaternion& rotation, bool startActive = true);
// The same at the source's own local position and rotation.
SceneObject* CloneObject(const SceneObject& source, Scene& scene, SceneObject* parent = nullptr,
                         bool startActive = true);

} // namespace Engine
