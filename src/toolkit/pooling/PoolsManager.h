#pragma once
// The pools of run-time objects. A template carrying PooledObject is recycled: released copies rest,
// switched off, under `poolsContainer` and are handed out again oldest first; any other template is
// simply created and destroyed, through the same two calls, so callers never need to know which kind
// they hold. One manager per scene, reached through UniqueInstance<PoolsManager>::Instance().
//
//     auto* shot = PoolsManager::InstantiatePrefab<Projectile>(def.projectile, container, pos, rot, true);
//     ...
//     PoolsManager::ReleaseObject(&shot->Object());
//
// A "prefab" is a loaded object template or a live object used as one (an effect placed in the scene,
// for instance); each source object has its own pool.
#include "engine/assets/ObjectTemplate.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"
#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"
#include "toolkit/features/UniqueInstance.h"
#include "toolkit/pooling/PooledObject.h"

#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace Toolkit {

// What can be instantiated: a template (by reference or pointer) or a live object.
class PrefabSource {
public:
    PrefabSource(const Engine::ObjectTemplate& t) : templ(&t), object(t.Root().Get()) {}
    PrefabSource(const Engine::ObjectTemplate* t) : templ(t), object(t ? t->Root().Get() : nullptr) {}
    PrefabSource(const Engine::TemplateRef& t) : PrefabSource(t.Get()) {}
    PrefabSource(const Engine::SceneObject& o) : object(&o) {}

    // The template, or null when the source is a live object.
    const Engine::ObjectTemplate* Template() const { return templ; }
    // The object copied: the template's prototype, or the live object. Null for an unset template.
    const Engine::SceneObject* Object() const { return object; }
    explicit operator bool() const { return object != nullptr; }

private:
    const Engine::ObjectTemplate* templ = nullptr;
    const Engine::SceneObject* object = nullptr;
};

// Authored: a template to create copies of in advance.
struct PreloadRecord {
    Engine::TemplateRef prefab;
    int32_t preloadCount = 0;
    void VisitFields(Engine::FieldVisitor& v) {
        v.Field("prefab", prefab);
        v.Field("preloadCount", preloadCount);
    }
};

class PoolsManager : public UniqueInstance<PoolsManager> {
    WAVECITY_COMPONENT(PoolsManager)
public:
    // One pool per source object.
    struct Pool {
        int id = PooledObject::NoPool;
        const Engine::ObjectTemplate* prefab = nullptr; // null when the source is a live object
        Engine::ObjectHandle source;
        // Resting copies, oldest release first: a ring, so that a steady pool allocates nothing.
        std::vector<Engine::ComponentHandle<PooledObject>> freeRing;
        size_t freeHead = 0, freeCount = 0;
        // Handed-out copies; each copy knows its index here.
        std::vector<Engine::ComponentHandle<PooledObject>> usedObjets;
        // Copies created for this pool since the last clear.
        int totalObjectsCount = 0;

        // Resting copies that can still be handed out.
        size_t FreeCount() const;
        size_t UsedCount() const;
    };

    // Parent of resting copies; the manager's own object when left empty.
    Engine::ObjectHandle poolsContainer;
    std::vector<PreloadRecord> preloadPrefabs;

    // ---- the two calls every user makes
    // A copy of `prefab` under `parent` (null: a root of the scene) at local `position` and
    // `rotation`, switched on when `startActive`. Pooled templates come from their pool when a
    // manager exists in the scene. Without a manager and without a parent there is no scene to create
    // the copy in, which is a program fault (std::logic_error). Null for an unset template.
    static Engine::SceneObject*
    InstantiatePrefab(PrefabSource prefab, Engine::SceneObject* parent,
                      const Engine::Vector3& position = Engine::Vector3::Zero(),
                      const Engine::Quaternion& rotation = Engine::Quaternion::Identity(),
                      bool startActive = true);
    // The same, answering the copy's component of type T (null when it has none).
    template <typename T>
    static T* InstantiatePrefab(PrefabSource prefab, Engine::SceneObject* parent,
                                const Engine::Vector3& position = Engine::Vector3::Zero(),
                                const Engine::Quaternion& rotation = Engine::Quaternion::Identity(),
                                bool startActive = true) {
        Engine::SceneObject* copy = InstantiatePrefab(prefab, parent, position, rotation, startActive);
        return copy ? copy->GetComponent<T>() : nullptr;
    }
    // Gives an object back: to its pool when it is a pooled copy, otherwise it is destroyed.
    static void ReleaseObject(Engine::SceneObject* obj);
    static void ReleasePooledObject(PooledObject* pooledObject);
    // Gives `go` back after `delay` seconds of scaled time, unless it was given back in the meantime
    // (and perhaps handed out to someone else, whose copy it now is).
    static void DelayReleaseObject(Engine::SceneObject* go, float delay);
    // Gives back every handed-out pooled copy in `parent`'s tree, switched off ones included.
    static void ReleaseAllPooledChildren(Engine::SceneObject* parent);

    // Authoring aid: one preload record per template pool, with the number of copies it needed.
    void SaveCurrentToPreloading();
    // Destroys every copy of every pool.
    void ClearPools();

    // ---- inspection
    // The pool of a source, or null when none was made.
    const Pool* FindPool(PrefabSource prefab) const;
    const Pool* FindPool(int poolId) const;
    size_t PoolCount() const { return pools.size(); }
    // Takes a copy out of the pool bookkeeping (its object is being destroyed).
    void Forget(PooledObject& copy);

    void VisitFields(Engine::FieldVisitor& v) override;

protected:
    void AwakeInstance() override;
    void OnDestroy() override;

private:
    friend class PooledObject;
    using SourceKey = std::tuple<const Engine::Scene*, uint32_t, uint32_t>;

    static PoolsManager* ManagerFor(const Engine::SceneObject* context);
    Engine::SceneObject* TakeFromPool(const PrefabSource& prefab, Engine::SceneObject* parent,
                                      const Engine::Vector3& position, const Engine::Quaternion& rotation,
                                      bool startActive);
    Pool& FindOrCreatePool(const PrefabSource& prefab);
    PooledObject* CreateCopy(Pool& pool, Engine::SceneObject* parent, bool startActive);
    void ReleaseToPool(PooledObject& copy);
    PooledObject* PopFree(Pool& pool);
    void PushFree(Pool& pool, PooledObject& copy);
    void AddUsed(Pool& pool, PooledObject& copy);
    void RemoveUsed(Pool& pool, PooledObject& copy);
    Engine::SceneObject& Container();
    Engine::Routine DelayedRelease(Engine::ObjectHandle go, Engine::ComponentHandle<PooledObject> pooled,
                                   uint32_t serial, float delay);

    std::vector<Pool> pools; // by id
    std::map<SourceKey, int> poolBySource;
};

} // namespace Toolkit
