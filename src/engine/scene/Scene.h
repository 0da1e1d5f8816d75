#pragma once
// A scene: the storage of its objects and components (slots with generations, so that handles to
// destroyed things read as empty and a reused slot never revives an old handle), the ordered list of
// root objects, and the frame loop that runs their lifecycle.
//
// One frame, Tick(realDelta):
//   1. time advances (scaled delta = min(realDelta, MaxDeltaTime) x TimeScale);
//   2. physics steps, as many as the accumulated scaled time holds (none while the time scale is 0,
//      at most MaxFixedStepsPerFrame; a longer backlog is dropped). Each step: pending Starts,
//      FixedUpdate, the physics stepper (contacts are raised inside it), routines waiting for the step;
//   3. pending Starts, Update;
//   4. routines waiting for the next frame or for seconds (scaled or real), delayed invocations;
//   5. pending Starts, LateUpdate;
//   6. routines waiting for the end of the frame;
//   7. deferred destruction: OnDisable, then OnDestroy, then the objects and components go.
// Headless runs call Tick with a fixed delta of their choosing.
//
// A storage scene (SceneKind::Storage) holds objects that never run: loaded templates. Its
// components never wake, and it cannot be ticked.
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/scene/Routine.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Time.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

class IPhysicsStepper;
class IRenderHook;
class ILayerNames;
class MethodRegistry;

enum class SceneKind { Live, Storage };

class Scene {
public:
    explicit Scene(SceneKind kind = SceneKind::Live);
    // Destroys every object (OnDisable and OnDestroy run as at the end of a frame).
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    SceneKind Kind() const { return kind; }
    bool IsLive() const { return kind == SceneKind::Live; }

    // ---- objects
    // A new object, last among its parent's children (or the roots), at the parent's origin. With
    // `active` false the object starts switched off: build a whole tree under an inactive root and
    // switch it on at the end, and every component of it wakes with the tree complete.
    SceneObject* CreateObject(std::string name, SceneObject* parent = nullptr, bool active = true);

    // Destruction is deferred to the end of the frame (or the next FlushDestroyed) and idempotent.
    // The object's children go with it. Until then the object still exists (handles resolve, lookups
    // find it) but its components get no more FixedUpdate, Update or LateUpdate and their routines
    // stop. A null pointer is ignored.
    void Destroy(SceneObject* object);
    void Destroy(Component* component);
    void Destroy(const ObjectHandle& handle) { Destroy(handle.Get()); }
    // Runs the deferred destruction now (the frame loop does it at the end of each frame). Does
    // nothing when called from inside a destruction.
    void FlushDestroyed();

    size_t RootCount() const { return roots.size(); }
    SceneObject* GetRoot(size_t index) const;
    // An object by path from the roots ("Level/Section 1/Ground"); the first match in order.
    SceneObject* Find(std::string_view path) const;
    // Live objects, including those waiting for destruction.
    size_t ObjectCount() const { return objectCount; }
    // Every object, roots in order and each object before its children in child order.
    void ForEachObject(const std::function<void(SceneObject&)>& visit) const;

    // The first component of type T in hierarchy order.
    template <typename T>
    T* FindComponent(bool includeInactive = false) const {
        for (const Transform* root : roots)
            if (T* t = root->Object().GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <typename T>
    void FindComponents(std::vector<T*>& out, bool includeInactive = false) const {
        out.clear();
        for (const Transform* root : roots)
            root->Object().AppendComponentsInChildren(out, includeInactive);
    }

    // ---- handles
    SceneObject* ResolveObject(HandleId id) const;
    Component* ResolveComponent(HandleId id) const;

    // ---- frame loop
    void Tick(float realDeltaSeconds);
    Time& GetTime() { return time; }
    const Time& GetTime() const { return time; }
    bool InTick() const { return ticking; }

    // ---- hooks set by the layers above
    // Not owned; null for none. Steps without a stepper still run FixedUpdate.
    void SetPhysicsStepper(IPhysicsStepper* stepper) { physicsStepper = stepper; }
    IPhysicsStepper* PhysicsStepper() const { return physicsStepper; }
    // Not owned; resolves layer names for SceneObject::SetLayer(name).
    void SetLayerNames(const ILayerNames* names) { layerNames = names; }
    // -1 when unknown (or when no table is set).
    int LayerIndex(std::string_view name) const;
    std::string_view LayerName(int index) const;
    // Not owned; where scene events find the methods their data-wired listeners name.
    void SetMethodRegistry(const MethodRegistry* registry) { methods = registry; }
    const MethodRegistry* Methods() const { return methods; }
    // Not owned; the render system its render components register with (engine/render).
    void SetRenderHook(IRenderHook* hook) { renderHook = hook; }
    IRenderHook* RenderHook() const { return renderHook; }

    // ---- managers that exist once per scene (toolkit/features/UniqueInstance.h)
    // The registry is the scene's own, so that two scenes (a test's, a second level's) each hold
    // their own managers. A key is any address unique to the manager's type.
    Component* FindInstance(const void* key) const;
    // False, registering nothing, when the scene already holds one under that key.
    bool RegisterInstance(const void* key, Component& instance);
    void UnregisterInstance(const void* key, const Component& instance);
    // Services that outlive a scene (the meta game's) live in a scene of their own; a scene that
    // names it finds them there when it holds none of its own. Not owned; null for none.
    void SetServicesScene(const Scene* services) { servicesScene = services; }

    // The scene the game plays now: the one ticking, else the live scene made current last (a new
    // live scene makes itself current; its destruction hands back to the one before). Null when no
    // live scene exists. Managers are reached through it (T::Instance()) from code that has no
    // scene at hand.
    static Scene* Current();
    void MakeCurrent();

    // ---- routines (use the Component members; these serve them)
    RoutineHandle StartRoutine(Component& owner, Routine routine, bool isInvoke = false);
    void StopRoutine(const RoutineHandle& handle, const Component* owner = nullptr);
    void StopRoutinesOf(Component& owner, bool invokesOnly);
    bool HasRoutines(const Component& owner, bool invokesOnly) const;
    bool IsRoutineRunning(const RoutineHandle& handle) const;
    size_t RunningRoutineCount() const { return routineCount; }

private:
    friend class SceneObject;
    friend class Component;
    friend class Transform;
    friend struct Routine::promise_type;
    friend struct Routine::promise_type::FinalAwaiter;
    friend struct Routine::NestedAwaiter;
    friend void Detail::SuspendRoutine(Routine::Handle, Detail::RoutineWait, double);

    struct ObjectSlot {
        std::unique_ptr<SceneObject> object;
        uint32_t generation = 1;
    };
    struct ComponentSlot {
        Component* component = nullptr;
        uint32_t generation = 1;
    };

    // Components that take part in one per-step phase, kept in creation order. A component
    // registered while the phase runs waits in `pending`; one removed is nulled and compacted later,
    // so a running pass never sees the list move.
    struct PhaseList {
        struct Entry {
            uint64_t sequence;
            Component* component;
        };
        std::vector<Entry> entries;
        std::vector<Entry> pending;
        std::vector<Entry> scratch;
        bool running = false;
        bool holes = false;

        void Add(Component* c);
        void Remove(Component* c);
        void Settle();
    };

    struct RoutineRecord {
        Routine::Handle root;
        std::coroutine_handle<> current; // innermost running routine of the nest
        Component* owner = nullptr;
        uint32_t generation = 1;
        uint32_t prevOfOwner = 0, nextOfOwner = 0; // 1-based links in the owner's list
        uint64_t startFrame = 0;
        uint64_t order = 0; // start order: the order routines resume in
        Detail::RoutineWait wait = Detail::RoutineWait::None;
        double wakeTime = 0;
        uint64_t waitFrame = 0;
        uint64_t waitStep = 0;
        uint64_t waitPhase = 0;
        bool alive = false;
        bool running = false;
        bool stopRequested = false;
        bool finished = false;
        bool isInvoke = false;
    };

    enum class ResumePoint { FixedStep, Frame, EndOfFrame };

    // lifecycle
    void Attach(SceneObject& object, std::unique_ptr<Component> component);
    void Refresh(Component& c);
    void RefreshObjectTree(SceneObject& root);
    void UpdateActiveInHierarchy(SceneObject& root);
    void CollectActivityChanges(SceneObject& object, bool parentActive, std::vector<SceneObject*>& changed);
    void CallHook(Component& c, void (Component::*hook)(), const char* hookName);
    void RegisterPhases(Component& c);
    void UnregisterPhases(Component& c);
    void FlushStarts();
    void RunPhase(PhaseList& list, void (Component::*hook)(), const char* hookName);
    void MarkDestroying(SceneObject& object);
    void CollectForDestruction(SceneObject& object, std::vector<SceneObject*>& out);
    void FreeObject(SceneObject& object);
    void FreeComponent(Component& c);
    void DetachFromParentList(Transform& t);
    std::vector<Transform*>& SiblingList(Transform& t);

    // routines
    RoutineRecord* RecordOf(uint32_t slot) { return slot < routines.size() ? &routines[slot] : nullptr; }
    void ResumeRoutines(ResumePoint point);
    bool IsReady(const RoutineRecord& r, ResumePoint point, uint64_t phaseSerial) const;
    void Resume(uint32_t slot);
    void ReleaseRoutine(uint32_t slot);
    void StopRoutineSlot(uint32_t slot);

    // scratch buffers, one per nesting depth, so that activation allocates nothing once warm
    std::vector<SceneObject*>& AcquireScratch();
    void ReleaseScratch();

    SceneKind kind;
    Time time;
    IPhysicsStepper* physicsStepper = nullptr;
    const ILayerNames* layerNames = nullptr;
    const MethodRegistry* methods = nullptr;
    IRenderHook* renderHook = nullptr;
    const Scene* servicesScene = nullptr;

    struct InstanceEntry {
        const void* key;
        Component* instance;
    };
    std::vector<InstanceEntry> instances; // a handful of managers: a flat list beats a map

    std::vector<ObjectSlot> objectSlots;
    std::vector<uint32_t> freeObjectSlots;
    std::vector<ComponentSlot> componentSlots;
    std::vector<uint32_t> freeComponentSlots;
    std::vector<Transform*> roots;
    size_t objectCount = 0;
    uint64_t nextSequence = 1;

    PhaseList fixedUpdates, updates, lateUpdates;
    std::vector<Component*> pendingStarts;

    struct DestroyRequest {
        SceneObject* object; // one of the two
        Component* component;
    };
    std::vector<DestroyRequest> destroyQueue;
    bool flushing = false;
    bool ticking = false;
    bool tearingDown = false;

    std::vector<RoutineRecord> routines; // slot 0 unused so that 0 can mean "none"
    std::vector<uint32_t> freeRoutineSlots;
    struct OrderEntry {
        uint32_t slot;
        uint32_t generation;
    };
    std::vector<OrderEntry> routineOrder; // in start order; entries of ended routines dropped lazily
    size_t staleOrderEntries = 0;
    size_t routineCount = 0;
    uint64_t nextRoutineOrder = 1;
    uint64_t resumePhaseSerial = 0;

    std::vector<std::unique_ptr<std::vector<SceneObject*>>> scratchStack; // stable while nested
    size_t scratchDepth = 0;
};

// Every object's name, active switch and world transform, hashed in hierarchy order (FNV-1a over
// the exact float bits): equal scenes give equal hashes on every run and build.
uint64_t StateHash(const Scene& scene);

} // namespace Engine
