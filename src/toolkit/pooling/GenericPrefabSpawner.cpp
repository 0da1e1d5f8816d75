#include "toolkit/pooling/GenericPrefabSpawner.h"

#include "engine/scene/SceneObject.h"
#include "toolkit/pooling/PoolsManager.h"

#include <algorithm>
#include <vector>

namespace Toolkit {

using Engine::Quaternion;
using Engine::SceneObject;
using Engine::Vector3;

void GenericPrefabSpawner::Clean() {
    Engine::Transform& self = GetTransform();
    if (SceneObject* held = instance.Get(); held && held->GetTransform().Parent() == &self) {
        PoolsManager::ReleaseObject(held);
        instance.Reset();
    }
    // From the last child back: a pooled child leaves the list, a destroyed one stays in it until the
    // end of the frame.
    size_t i = self.ChildCount();
    while (i > 0) {
        --i;
        if (i >= self.ChildCount()) { // a release took more than one child along
            i = self.ChildCount();
            continue;
        }
        SceneObject& child = self.GetChild(i)->Object();
        if (!child.IsDestroying()) PoolsManager::ReleaseObject(&child);
    }
}

void GenericPrefabSpawner::Spawn() {
    const Engine::ObjectTemplate* prefab = GetPrefab();
    if (!prefab) return;
    Clean();
    SceneObject* copy =
        PoolsManager::InstantiatePrefab(prefab, &Object(), Vector3::Zero(), Quaternion::Identity(), false);
    if (!copy) return;
    Engine::Transform& t = copy->GetTransform();
    t.SetLocalPositionAndRotation(Vector3::Zero(), Quaternion::Identity());
    t.SetLocalScale(Vector3::One());
    copy->SetActive(true);
    instance = copy->Handle();
    OnSpawned();
}

void GenericPrefabSpawner::RecursiveSpawn(SceneObject* root) {
    if (!root) return;
    if (auto* own = root->GetComponent<GenericPrefabSpawner>()) own->Spawn();
    std::vector<GenericPrefabSpawner*> found;
    root->GetComponentsInChildren(found, false);
    std::vector<Engine::ComponentHandle<GenericPrefabSpawner>> spawners;
    spawners.reserve(found.size());
    for (GenericPrefabSpawner* s : found)
        if (&s->Object() != root) spawners.push_back(Engine::HandleOf(s));
    for (const auto& h : spawners) {
        GenericPrefabSpawner* s = h.Get();
        // Copies replaced by an earlier spawn in this walk are resting in their pool or going.
        if (!s || s->IsDestroying() || !s->Object().ActiveInHierarchy()) continue;
        RecursiveSpawn(&s->Object());
    }
}

} // namespace Toolkit
