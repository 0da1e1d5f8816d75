/*
 * Hands out copies of templates or live objects and takes them back for reuse. The static calls
 * look for a usable manager and fall back to plain creation and destruction without one. A pool
 * keeps resting copies in a ring, oldest first, and handed-out copies in a list where each copy
 * knows its own place. Taking moves a copy from ring to list, or creates one when the ring has
 * none fit; releasing moves it back. Pool ids are indexes into `pools`, so entries must not be
 * removed or reordered.
 */
#include "toolkit/pooling/PoolsManager.h"

#include "engine/assets/Instantiate.h"
#include "engine/core/Log.h"
#include "engine/scene/Scene.h"
#include "toolkit/pooling/DelayedDestroy.h"

#include <stdexcept>
#include <string>

namespace Toolkit {

using Engine::ComponentHandle;
using Engine::ObjectHandle;
using Engine::Quaternion;
using Engine::SceneObject;
using Engine::Vector3;

namespace {

// Both tests are needed: a destroyed object can still be reached through its handle until the end
// of the frame.
bool Alive(const PooledObject* p) {
    return p && !p->IsDestroying();
}

} // namespace

// Counts live copies, so the result can be below freeCount while the ring still holds dead
// entries. Positions wrap: with freeHead 6 in a ring of 8, the fourth entry (i = 3) is at index 1.
size_t PoolsManager::Pool::FreeCount() const {
    size_t n = 0;
    for (size_t i = 0; i < freeCount; ++i)
        if (Alive(freeRing[(freeHead + i) % freeRing.size()].Get())) ++n;
    return n;
}

size_t PoolsManager::Pool::UsedCount() const {
    size_t n = 0;
    for (const auto& h : usedObjets)
        if (Alive(h.Get())) ++n;
    return n;
}

void PoolsManager::VisitFields(Engine::FieldVisitor& v) {
    v.Field("poolsContainer", poolsContainer);
    v.Field("preloadPrefabs", preloadPrefabs);
}

// ---------------------------------------------------------------------------------------------------
// The two calls

PoolsManager* PoolsManager::ManagerFor(const SceneObject* context) {
    // Null sends the callers to their unpooled path. A null context skips the scene comparison, so
    // a copy without a parent can still come from the pool.
    PoolsManager* manager = Instance();
    if (!manager || manager->IsDestroying()) return nullptr;
    // A manager of another scene cannot parent copies here.
    if (context && &context->GetScene() != &manager->GetScene()) return nullptr;
    return manager;
}

SceneObject* PoolsManager::InstantiatePrefab(PrefabSource prefab, SceneObject* parent,
                                             const Vector3& position, const Quaternion& rotation,
                                             bool startActive) {
    const SceneObject* source = prefab.Object();
    if (!source) return nullptr;
    const bool pooled = source->GetComponent<PooledObject>() != nullptr;
    PoolsManager* manager = ManagerFor(parent);
    // A scene that is not live gets an ordinary copy, which joins no pool.
    if (pooled && manager && manager->GetScene().IsLive())
        return manager->TakeFromPool(prefab, parent, position, rotation, startActive);
    if (pooled && !manager)
        Engine::Log::WarningIn(
            source->Name(),
            "Trying to instantiate a pooled object whereas ther is no PoolsManager in the scene");

    // The scene comes from the parent, else from the manager, else from the source itself when
    // that is a live object. A template has no live scene to lend, so without the first two the
    // call throws.
    Engine::Scene* scene = parent ? &parent->GetScene() : nullptr;
    if (!scene && manager) scene = &manager->GetScene();
    if (!scene && !prefab.Template() && source->GetScene().IsLive()) scene = &source->GetScene();
    if (!scene)
        throw std::logic_error("InstantiatePrefab: " + source->Name() +
                               " has no scene to be created in (no parent and no PoolsManager)");
    if (const Engine::ObjectTemplate* t = prefab.Template())
        return Engine::Instantiate(*t, *scene, parent, position, rotation, startActive);
    return Engine::CloneObject(*source, *scene, parent, position, rotation, startActive);
}

void PoolsManager::ReleaseObject(SceneObject* obj) {
    if (!obj) return;
    if (PooledObject* pooled = obj->GetComponent<PooledObject>()) {
        ReleasePooledObject(pooled);
        return;
    }
    obj->Destroy();
}

// A copy with no pool, or with no manager in its scene, is destroyed instead of rested.
void PoolsManager::ReleasePooledObject(PooledObject* pooledObject) {
    if (!pooledObject) return;
    PoolsManager* manager = ManagerFor(&pooledObject->Object());
    if (manager && pooledObject->PoolId() != PooledObject::NoPool) {
        manager->ReleaseToPool(*pooledObject);
        return;
    }
    pooledObject->Object().Destroy();
}

void PoolsManager::DelayReleaseObject(SceneObject* go, float delay) {
    if (!go) return;
    PoolsManager* manager = ManagerFor(go);
    if (!manager || !manager->IsActiveAndEnabled()) {
        // Nothing to pool it into (or no manager to wait for it): the object waits for itself.
        auto* timer = go->AddComponent<DelayedDestroy>();
        // Start sets remainingDelay from delay again, so setting remainingDelay alone would lose
        // the requested time.
        timer->delay = delay;
        timer->remainingDelay = delay;
        return;
    }
    // The serial pins the request to the present use. Asked at serial 3, then released and taken
    // again, the copy carries serial 4 when the wait ends and is left alone.
    PooledObject* pooled = go->GetComponent<PooledObject>();
    manager->StartRoutine(manager->DelayedRelease(go->Handle(), Engine::HandleOf(pooled),
                                                  pooled ? pooled->UseSerial() : 0, delay));
}

Engine::Routine PoolsManager::DelayedRelease(ObjectHandle go, ComponentHandle<PooledObject> pooled,
                                             uint32_t serial, float delay) {
    // Handles, not pointers, are kept across the wait, since the object may be destroyed
    // meanwhile.
    co_await Engine::WaitForSeconds(delay);
    SceneObject* object = go.Get();
    if (!object || object->IsDestroying()) co_return;
    if (PooledObject* p = pooled.Get()) {
        // Given back since the request (and maybe handed out to someone else): not ours to release.
        if (p->UseSerial() != serial || !p->Used()) co_return;
        ReleasePooledObject(p);
        co_return;
    }
    ReleaseObject(object);
}

// Handles are gathered before the first release, because releasing moves copies under the
// container and may destroy others, which would upset a walk over the live tree.
void PoolsManager::ReleaseAllPooledChildren(SceneObject* parent) {
    if (!parent) return;
    std::vector<PooledObject*> found;
    parent->GetComponentsInChildren(found, true);
    std::vector<ComponentHandle<PooledObject>> copies;
    copies.reserve(found.size());
    for (PooledObject* p : found)
        copies.push_back(Engine::HandleOf(p));
    for (const auto& h : copies) {
        PooledObject* p = h.Get();
        // Releasing one copy may give back others in it (its spawners' children): skip those.
        if (!p || !p->Used() || p->PoolId() == PooledObject::NoPool) continue;
        ReleasePooledObject(p);
    }
}

// ---------------------------------------------------------------------------------------------------
// Pools

SceneObject& PoolsManager::Container() {
    if (SceneObject* c = poolsContainer.Get()) return *c;
    return Object();
}

// The key joins the scene with the object's index and generation, so an index used again by a
// later object does not find the old pool. The source must not be null here; callers check it.
PoolsManager::Pool& PoolsManager::FindOrCreatePool(const PrefabSource& prefab) {
    const SceneObject* source = prefab.Object();
    SourceKey key{&source->GetScene(), source->Id().index, source->Id().generation};
    auto it = poolBySource.find(key);
    if (it != poolBySource.end()) return pools[size_t(it->second)];
    Pool& pool = pools.emplace_back();
    pool.id = int(pools.size() - 1);
    pool.prefab = prefab.Template();
    pool.source = source->Handle();
    poolBySource.emplace(key, pool.id);
    return pool;
}

const PoolsManager::Pool* PoolsManager::FindPool(PrefabSource prefab) const {
    const SceneObject* source = prefab.Object();
    if (!source) return nullptr;
    auto it = poolBySource.find(SourceKey{&source->GetScene(), source->Id().index, source->Id().generation});
    return it == poolBySource.end() ? nullptr : &pools[size_t(it->second)];
}

const PoolsManager::Pool* PoolsManager::FindPool(int poolId) const {
    return poolId >= 0 && size_t(poolId) < pools.size() ? &pools[size_t(poolId)] : nullptr;
}

// A resting copy must be entered in the used list here, while CreateCopy enters a new one itself.
SceneObject* PoolsManager::TakeFromPool(const PrefabSource& prefab, SceneObject* parent,
                                        const Vector3& position, const Quaternion& rotation,
                                        bool startActive) {
    Pool& pool = FindOrCreatePool(prefab);
    PooledObject* copy = PopFree(pool);
    if (copy) {
        AddUsed(pool, *copy);
        copy->GetTransform().SetParent(parent ? &parent->GetTransform() : nullptr, false);
    } else {
        copy = CreateCopy(pool, parent, startActive);
    }
    SceneObject& object = copy->Object();
    object.GetTransform().SetLocalPositionAndRotation(position, rotation);
    object.SetActive(startActive);
    // Use comes last so that OnReset listeners find the copy parented, placed and in its requested
    // active state.
    copy->Use();
    return &object;
}

// The source must carry a PooledObject, which both callers ensure; the component is used below
// without a check. A template pool also needs its source object alive, since the name is read from
// it.
PooledObject* PoolsManager::CreateCopy(Pool& pool, SceneObject* parent, bool startActive) {
    const SceneObject* source = pool.source.Get();
    if (!source)
        throw std::logic_error("PoolsManager: the source of pool " + std::to_string(pool.id) + " is gone");
    // The copy is built switched off and switched on at the end, so it is born in the wanted state
    // without the template ever changing.
    SceneObject* object = pool.prefab ? Engine::Instantiate(*pool.prefab, GetScene(), parent, Vector3::Zero(),
                                                            Quaternion::Identity(), false)
                                      : Engine::CloneObject(*source, GetScene(), parent, Vector3::Zero(),
                                                            Quaternion::Identity(), false);
    // The number is the count before this copy, so the first copy's name ends in _0.
    object->SetName(source->Name() + "_" + std::to_string(pool.totalObjectsCount));
    PooledObject* copy = object->GetComponent<PooledObject>();
    // The pool id and list entry are set before the copy is switched on, so code that runs on
    // waking already sees a pooled copy.
    copy->AddToPool(pool.id);
    AddUsed(pool, *copy);
    ++pool.totalObjectsCount;
    if (startActive) object->SetActive(true);
    return copy;
}

void PoolsManager::ReleaseToPool(PooledObject& copy) {
    // A second release would put the copy in the ring twice and could hand it to two users.
    if (!copy.Used()) {
        Engine::Log::WarningIn(copy.Name(), "Releasing a non used object");
        return;
    }
    Pool* pool =
        copy.PoolId() >= 0 && size_t(copy.PoolId()) < pools.size() ? &pools[size_t(copy.PoolId())] : nullptr;
    if (!pool) {
        Engine::Log::WarningIn(copy.Name(), "Releasing used object but no pool found");
        return;
    }
    // Leaves the used list before the destroying test, so a dying copy does not stay listed as
    // handed out.
    RemoveUsed(*pool, copy);
    if (copy.IsDestroying()) return; // going at the end of the frame: never rest it
    PushFree(*pool, copy);
    SceneObject& object = copy.Object();
    object.SetActive(false);
    object.GetTransform().SetParent(&Container().GetTransform(), false);
    // OnRelease listeners run with the copy already inactive and under the container.
    copy.Release();
}

// For a resting copy usedIndex is -1, so RemoveUsed does nothing and the ring entry stays until
// PopFree drops it.
void PoolsManager::Forget(PooledObject& copy) {
    if (copy.PoolId() < 0 || size_t(copy.PoolId()) >= pools.size()) return;
    RemoveUsed(pools[size_t(copy.PoolId())], copy);
    // A resting entry reads as destroyed from now on and is skipped when copies are handed out.
}

// Takes the oldest entry and discards unfit ones until a usable copy turns up; null means that the
// ring is now empty. The head wraps, so after index 7 in a ring of 8 it returns to 0.
PooledObject* PoolsManager::PopFree(Pool& pool) {
    while (pool.freeCount > 0) {
        PooledObject* p = pool.freeRing[pool.freeHead].Get();
        pool.freeRing[pool.freeHead].Reset();
        pool.freeHead = (pool.freeHead + 1) % pool.freeRing.size();
        --pool.freeCount;
        // A copy destroyed directly while it rested must never come back.
        if (Alive(p) && p->PoolId() == pool.id && !p->Used()) return p;
    }
    return nullptr;
}

// The ring grows from 8 to 16, 32 and so on. A full ring of 8 with its head at 3 is copied in the
// order 3 to 7, then 0 to 2, into places 0 to 7, and the new entry goes to 8. Doubling without
// this unrolling would break the order, as the wrap point moves.
void PoolsManager::PushFree(Pool& pool, PooledObject& copy) {
    if (pool.freeCount == pool.freeRing.size()) {
        // Grow the ring, unrolling it so the oldest entry comes first.
        std::vector<ComponentHandle<PooledObject>> grown(pool.freeRing.empty() ? 8
                                                                               : pool.freeRing.size() * 2);
        for (size_t i = 0; i < pool.freeCount; ++i)
            grown[i] = pool.freeRing[(pool.freeHead + i) % pool.freeRing.size()];
        pool.freeRing.swap(grown);
        pool.freeHead = 0;
    }
    pool.freeRing[(pool.freeHead + pool.freeCount) % pool.freeRing.size()] = Engine::HandleOf(&copy);
    ++pool.freeCount;
}

void PoolsManager::AddUsed(Pool& pool, PooledObject& copy) {
    // A place of 0 or more means that the copy is already listed; adding it again would leave a
    // stale duplicate.
    if (copy.usedIndex >= 0) return;
    // The sweep waits until the next push would reallocate, so ordinary hand-outs do not pay for
    // it. Erasing shifts the survivors, hence the renumbering of every usedIndex.
    if (pool.usedObjets.size() == pool.usedObjets.capacity() && !pool.usedObjets.empty()) {
        // Before growing, drop entries of copies destroyed without ever waking (they never said so).
        std::erase_if(pool.usedObjets, [](const ComponentHandle<PooledObject>& h) { return !h.Get(); });
        for (size_t i = 0; i < pool.usedObjets.size(); ++i)
            pool.usedObjets[i]->usedIndex = int(i);
    }
    copy.usedIndex = int(pool.usedObjets.size());
    pool.usedObjets.push_back(Engine::HandleOf(&copy));
}

// Removes in constant time by moving the last entry into the gap, so the list keeps no order.
// Removing index 1 of 5 moves entry 4 to index 1 and sets its usedIndex to 1; without that update,
// its own later removal would hit the wrong entry.
void PoolsManager::RemoveUsed(Pool& pool, PooledObject& copy) {
    const int index = copy.usedIndex;
    if (index < 0 || size_t(index) >= pool.usedObjets.size()) return;
    copy.usedIndex = -1;
    if (size_t(index) + 1 != pool.usedObjets.size()) {
        pool.usedObjets[size_t(index)] = pool.usedObjets.back();
        if (PooledObject* moved = pool.usedObjets[size_t(index)].Get()) moved->usedIndex = index;
    }
    pool.usedObjets.pop_back();
}

// ---------------------------------------------------------------------------------------------------
// Life of the manager

void PoolsManager::AwakeInstance() {
    for (const PreloadRecord& record : preloadPrefabs) {
        if (!record.prefab) continue;
        if (!record.prefab->Root().Get() || !record.prefab->Root()->GetComponent<PooledObject>()) {
            Engine::Log::WarningIn(Name(), "Preloading {}: the template is not pooled", record.prefab->Id());
            continue;
        }
        Pool& pool = FindOrCreatePool(PrefabSource(record.prefab));
        const int poolId = pool.id;
        // The pool is fetched again by id on each round, so nothing depends on a reference staying
        // valid while copies are created. A count of zero or less leaves an empty pool.
        for (int32_t i = 0; i < record.preloadCount; ++i) {
            PooledObject* copy = CreateCopy(pools[size_t(poolId)], &Container(), false);
            // A new copy starts as used, so it must pass through a release to reach the ring; its
            // listeners therefore hear OnRelease before their first OnReset.
            ReleaseToPool(*copy);
        }
    }
}

void PoolsManager::SaveCurrentToPreloading() {
    preloadPrefabs.clear();
    for (const Pool& pool : pools) {
        if (!pool.prefab) continue; // a live object cannot be authored as a template
        // The total covers copies created since the last ClearPools, including those destroyed
        // since, so it can exceed the number alive.
        preloadPrefabs.push_back({Engine::TemplateRef(pool.prefab), pool.totalObjectsCount});
    }
}

// Destroys resting and handed-out copies alike. The pools themselves stay, emptied, so their ids
// and the source lookup remain valid and they can fill again, with names restarting at _0.
void PoolsManager::ClearPools() {
    for (Pool& pool : pools) {
        auto discard = [](const ComponentHandle<PooledObject>& h) {
            if (PooledObject* p = h.Get()) {
                // Clearing the id before Destroy makes PooledObject::OnDestroy return early,
                // without its warning or a call to Forget.
                p->RemoveFromPool();
                p->usedIndex = -1;
                p->Object().Destroy();
            }
        };
        for (size_t i = 0; i < pool.freeCount; ++i)
            discard(pool.freeRing[(pool.freeHead + i) % pool.freeRing.size()]);
        for (const auto& h : pool.usedObjets)
            discard(h);
        pool.freeRing.clear();
        pool.freeHead = pool.freeCount = 0;
        pool.usedObjets.clear();
        pool.totalObjectsCount = 0;
    }
}

void PoolsManager::OnDestroy() {
    // Copies handed out under other parents go too, since no manager would be left to take them
    // back.
    ClearPools();
}

} // namespace Toolkit
