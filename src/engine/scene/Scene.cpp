/*
 * Keeps a tree of objects with attached components and drives it frame by frame. Objects and
 * components sit in slot arrays read through index-plus-generation handles, so a handle to
 * something freed resolves to null. Tick runs pending starts, the fixed steps, the update phases
 * and the coroutine routines in a set order, then frees what was queued for destruction. Refresh
 * is the one place that turns a component's switches into Awake, OnEnable and OnDisable, and
 * attaching, activity changes and destruction go through it. Destroying only marks and queues;
 * FlushDestroyed later runs the callbacks and releases memory. Hooks and routines may call back
 * into the scene at nearly any point, which is why so many loops use indices and so many flags are
 * set before a call.
 */
#include "engine/scene/Scene.h"

#include "engine/core/Log.h"
#include "engine/scene/ILayerNames.h"
#include "engine/scene/IPhysicsStepper.h"
#include "engine/scene/IRenderHook.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace Engine {

namespace {
// Skips 0 when the counter wraps: 0xFFFFFFFF goes to 1, so a bumped slot can't end up with
// generation 0.
uint32_t NextGeneration(uint32_t g) {
    return g + 1 == 0 ? 1 : g + 1;
}

// Runs one component callback and logs whatever it throws, so a failing hook neither stops the
// other components of a phase nor leaves flags such as PhaseList::running or Component::waking
// set.
template <typename F>
void Guarded(const Component& c, const char* what, F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        Log::Exception(e, fmt::format("{} ({}.{})", c.Object().Path(), c.TypeName(), what));
    } catch (...) {
        Log::ErrorIn(c.Object().Path(), "Unknown exception in {}.{}", c.TypeName(), what);
    }
}
} // namespace

// Accepts a null scene and answers null, as a stale handle would.
SceneObject* ResolveObject(const Scene* scene, HandleId id) {
    return scene ? scene->ResolveObject(id) : nullptr;
}

Component* ResolveComponent(const Scene* scene, HandleId id) {
    return scene ? scene->ResolveComponent(id) : nullptr;
}

namespace {
// Live scenes in the order they were made current, the current one last. One game plays one scene
// at a time; the list only lets a test or a tool hold a second one and hand back when it goes.
// Never destroyed, so that a scene outliving the program's statics still finds it.
std::vector<Scene*>& LiveScenes() {
    static auto* scenes = new std::vector<Scene*>;
    return *scenes;
}
} // namespace

// Only Live scenes enter the list, so a storage scene can't become the current one.
Scene::Scene(SceneKind kind) : kind(kind) {
    routines.emplace_back(); // slot 0 stands for "none"
    if (kind == SceneKind::Live) LiveScenes().push_back(this);
}

Scene* Scene::Current() {
    std::vector<Scene*>& scenes = LiveScenes();
    return scenes.empty() ? nullptr : scenes.back();
}

// Removing the scene before appending it keeps it in the list once. With scenes A, B in the list,
// A.MakeCurrent() gives B, A; when A is destroyed, B is current again.
void Scene::MakeCurrent() {
    std::vector<Scene*>& scenes = LiveScenes();
    if (kind != SceneKind::Live || (!scenes.empty() && scenes.back() == this)) return;
    std::erase(scenes, this);
    scenes.push_back(this);
}

// The scene's own entries win over those of servicesScene, which is asked only when nothing
// matches here.
Component* Scene::FindInstance(const void* key) const {
    for (const InstanceEntry& e : instances)
        if (e.key == key) return e.instance;
    return servicesScene ? servicesScene->FindInstance(key) : nullptr;
}

// The first registrant keeps the key and a later one gets false. Only this scene's entries are
// checked, so an instance here may hide one with the same key in servicesScene.
bool Scene::RegisterInstance(const void* key, Component& instance) {
    for (const InstanceEntry& e : instances)
        if (e.key == key) return false;
    instances.push_back({key, &instance});
    return true;
}

// Matches the instance as well as the key, so a component whose registration was refused can't
// remove the entry of the one that holds it.
void Scene::UnregisterInstance(const void* key, const Component& instance) {
    std::erase_if(instances, [&](const InstanceEntry& e) { return e.key == key && e.instance == &instance; });
}

Scene::~Scene() {
    tearingDown = true;
    // Callbacks of the last objects may create others; a few rounds settle any sane scene.
    for (int round = 0; round < 16 && !roots.empty(); ++round) {
        // Works on a copy, because marking an object stops its routines, and the destructors of
        // their locals may change the root list during the loop.
        std::vector<Transform*> all = roots;
        for (Transform* t : all)
            Destroy(&t->Object());
        FlushDestroyed();
    }
    if (!roots.empty()) {
        Log::Error("Scene teardown: objects kept creating objects; {} freed without callbacks", objectCount);
        for (ObjectSlot& slot : objectSlots)
            slot.object.reset();
    }
    // Starts at 1 because slot 0 holds no routine.
    for (uint32_t slot = 1; slot < routines.size(); ++slot)
        if (routines[slot].alive) ReleaseRoutine(slot);
    if (physicsStepper) physicsStepper->OnSceneDestroyed(*this);
    if (renderHook) renderHook->OnSceneDestroyed(*this);
    // Last, so that the teardown's own callbacks still reach this scene's managers.
    std::erase(LiveScenes(), this);
}

// ---------------------------------------------------------------------------------------------------
// Objects and components

SceneObject* Scene::CreateObject(std::string name, SceneObject* parent, bool active) {
    // Checked before a slot is taken, so a refused call leaves the scene unchanged.
    if (parent && &parent->GetScene() != this)
        throw std::logic_error("CreateObject: parent '" + parent->Name() + "' belongs to another scene");
    // Takes the most recently freed slot if there is one. Its generation was bumped when it was
    // freed, so handles to the former occupant don't match the new object.
    uint32_t index;
    if (!freeObjectSlots.empty()) {
        index = freeObjectSlots.back();
        freeObjectSlots.pop_back();
    } else {
        index = static_cast<uint32_t>(objectSlots.size());
        objectSlots.emplace_back();
    }
    ObjectSlot& slot = objectSlots[index];
    slot.object.reset(new SceneObject(this, HandleId{index, slot.generation}, std::move(name)));
    SceneObject* object = slot.object.get();
    ++objectCount;
    object->activeSelf = active;
    // Attached before activity is worked out, since the next line combines the object's own switch
    // with the parent's state in the hierarchy.
    object->transform.AttachTo(parent ? &parent->transform : nullptr, -1);
    object->activeInHierarchy = active && (!parent || parent->activeInHierarchy) && !object->dying;
    // A child created under a parent that is already being destroyed is queued at once, so it
    // can't outlive the parent's destruction.
    if (parent && parent->destroying) MarkDestroying(*object);
    return object;
}

SceneObject* Scene::GetRoot(size_t index) const {
    return index < roots.size() ? &roots[index]->Object() : nullptr;
}

// Matches the first path part against the roots and hands the rest to the root's own search.
// "World/Player/Hand" looks for a root "World", then for "Player/Hand" below it. Roots may share a
// name: if the rest isn't found under one, the next match is tried.
SceneObject* Scene::Find(std::string_view path) const {
    if (path.empty()) return nullptr;
    size_t slash = path.find('/');
    std::string_view head = path.substr(0, slash);
    for (Transform* root : roots) {
        if (root->Object().Name() != head) continue;
        if (slash == std::string_view::npos) return &root->Object();
        if (Transform* t = root->Find(path.substr(slash + 1))) return &t->Object();
    }
    return nullptr;
}

// Visits a parent before its children. Counts are read again on each turn instead of holding
// iterators, so a visitor may append objects and have them visited too; one that removes or
// reorders siblings can make the walk skip some.
void Scene::ForEachObject(const std::function<void(SceneObject&)>& visit) const {
    struct Walk {
        const std::function<void(SceneObject&)>& visit;
        void operator()(Transform& t) const {
            visit(t.Object());
            for (size_t i = 0; i < t.ChildCount(); ++i)
                (*this)(*t.GetChild(i));
        }
    } walk{visit};
    for (size_t i = 0; i < roots.size(); ++i)
        walk(*roots[i]);
}

// A slot may have been reused since the handle was made; comparing generations tells the old
// occupant from the new one.
SceneObject* Scene::ResolveObject(HandleId id) const {
    if (id.index >= objectSlots.size()) return nullptr;
    const ObjectSlot& slot = objectSlots[id.index];
    return slot.generation == id.generation ? slot.object.get() : nullptr;
}

Component* Scene::ResolveComponent(HandleId id) const {
    if (id.index >= componentSlots.size()) return nullptr;
    const ComponentSlot& slot = componentSlots[id.index];
    return slot.generation == id.generation ? slot.component : nullptr;
}

int Scene::LayerIndex(std::string_view name) const {
    return layerNames ? layerNames->LayerIndex(name) : -1;
}

std::string_view Scene::LayerName(int index) const {
    return layerNames ? layerNames->LayerName(index) : std::string_view{};
}

// Takes ownership, gives the component a handle and its place in the update order, then refreshes
// it. On a live, active object this means Awake and OnEnable can run before this returns, while
// Start waits for the next FlushStarts.
void Scene::Attach(SceneObject& object, std::unique_ptr<Component> component) {
    if (!component) throw std::logic_error("AddComponent: no component given (on '" + object.Path() + "')");
    if (component->owner) {
        // Letting go of the pointer before throwing keeps unwinding from deleting a component that
        // another object still holds.
        Component* owned = component.release(); // its object still owns it
        throw std::logic_error(std::string("AddComponent: this ") + owned->TypeName() +
                               " already belongs to '" + owned->owner->Path() + "'");
    }
    Component* c = component.get();
    uint32_t index;
    if (!freeComponentSlots.empty()) {
        index = freeComponentSlots.back();
        freeComponentSlots.pop_back();
    } else {
        index = static_cast<uint32_t>(componentSlots.size());
        componentSlots.emplace_back();
    }
    componentSlots[index].component = c;
    c->owner = &object;
    c->id = HandleId{index, componentSlots[index].generation};
    // Grows with each attached component and is the sort key of the phase lists, so components
    // update in the order they were attached, even after being disabled and enabled again.
    c->sequence = nextSequence++;
    c->hookMask = c->HookMask();
    // A component added to an object on its way out takes over its marks: with destroying set it
    // joins no phase and queues no Start, and with dying set it doesn't wake at all.
    c->destroying = object.destroying;
    c->dying = object.dying;
    object.components.push_back(std::move(component));
    ++object.componentsVersion;
    // Comes last, as the hooks it calls may look the component up through its owner or its handle.
    Refresh(*c);
}

// ---------------------------------------------------------------------------------------------------
// Lifecycle

void Scene::CallHook(Component& c, void (Component::*hook)(), const char* hookName) {
    Guarded(c, hookName, [&] { (c.*hook)(); });
}

// Brings one component's state in line with its switches: wakes it, enables or disables it. Safe to
// call at any time and any number of times; hooks that change switches re-enter it.
void Scene::Refresh(Component& c) {
    // A component in a storage scene gets no hooks. While Awake runs, nested calls return here;
    // the switches Awake changed are read right after it, so a component that disables itself in
    // Awake gets no OnEnable.
    if (kind != SceneKind::Live || c.waking) return;
    SceneObject& o = *c.owner;
    if (!c.awoken) {
        if (!o.activeInHierarchy || c.dying) return;
        c.awoken = true;
        c.waking = true;
        CallHook(c, &Component::Awake, "Awake");
        c.waking = false;
    }
    bool shouldLive = o.activeInHierarchy && c.enabled && !c.dying;
    if (shouldLive && !c.live) {
        // Set before the hook is called, so a nested Refresh from OnEnable sees the new state and
        // doesn't call it a second time. The same holds for the reset before OnDisable.
        c.live = true;
        // A component that has started before goes straight back into its phases. One that hasn't
        // is queued and joins them after its Start. If it is disabled while queued, the old entry
        // stays and serves again on re-enabling, so it is not queued twice.
        if (c.started) {
            RegisterPhases(c);
        } else if (!c.startQueued && !c.destroying) {
            c.startQueued = true;
            c.startQueueIndex = static_cast<uint32_t>(pendingStarts.size());
            pendingStarts.push_back(&c);
        }
        CallHook(c, &Component::OnEnable, "OnEnable");
    } else if (!shouldLive && c.live) {
        c.live = false;
        UnregisterPhases(c);
        StopRoutinesOf(c, false);
        CallHook(c, &Component::OnDisable, "OnDisable");
    }
    // Routines started in Awake by a component that does not end up enabled stop here too.
    if (!c.live && c.firstRoutine) StopRoutinesOf(c, false);
}

// Works in two passes: first the activity flags of the whole changed subtree, then the hooks. A
// hook that looks at a relative therefore sees its new state and not a half-updated tree.
void Scene::UpdateActiveInHierarchy(SceneObject& root) {
    std::vector<SceneObject*>& changed = AcquireScratch();
    SceneObject* parent = root.Parent();
    CollectActivityChanges(root, parent ? parent->activeInHierarchy : true, changed);
    for (size_t i = 0; i < changed.size(); ++i) {
        SceneObject* o = changed[i];
        // Indexed with a fresh size each turn, because a hook may add components to this very
        // object.
        for (size_t k = 0; k < o->components.size(); ++k)
            Refresh(*o->components[k]);
    }
    ReleaseScratch();
}

// Parents are recorded before their children, which also sets the order of the hooks. The walk
// stops where the state stays the same: under an object switched off by itself, switching the
// parent changes nothing.
void Scene::CollectActivityChanges(SceneObject& o, bool parentActive, std::vector<SceneObject*>& changed) {
    bool now = parentActive && o.activeSelf && !o.dying;
    if (now == o.activeInHierarchy) return; // nothing below changes either
    o.activeInHierarchy = now;
    changed.push_back(&o);
    for (Transform* child : o.transform.children)
        CollectActivityChanges(child->Object(), now, changed);
}

// Lends out one list per nesting level, since a hook may change activity and start another
// collection while the outer list is still being walked. The lists are held by pointer, so growing
// the stack doesn't move one in use. Each acquire needs its release, in reverse order.
std::vector<SceneObject*>& Scene::AcquireScratch() {
    if (scratchDepth == scratchStack.size())
        scratchStack.push_back(std::make_unique<std::vector<SceneObject*>>());
    std::vector<SceneObject*>& v = *scratchStack[scratchDepth++];
    v.clear();
    return v;
}

void Scene::ReleaseScratch() {
    --scratchDepth;
}

void Scene::RegisterPhases(Component& c) {
    if (c.destroying || !c.live) return;
    // Only the phases still missing are added, so repeated calls do no harm. With hooks for Update
    // and LateUpdate and inPhases holding Update, just LateUpdate is added.
    uint32_t want = c.hookMask & ~c.inPhases;
    if (want & Detail::kHookFixedUpdate) fixedUpdates.Add(&c);
    if (want & Detail::kHookUpdate) updates.Add(&c);
    if (want & Detail::kHookLateUpdate) lateUpdates.Add(&c);
    c.inPhases |= want;
}

void Scene::UnregisterPhases(Component& c) {
    if (c.inPhases & Detail::kHookFixedUpdate) fixedUpdates.Remove(&c);
    if (c.inPhases & Detail::kHookUpdate) updates.Remove(&c);
    if (c.inPhases & Detail::kHookLateUpdate) lateUpdates.Remove(&c);
    c.inPhases = 0;
}

// The size is read on each turn, so entries appended by a Start are handled too. Entries can be
// null, because FreeComponent blanks those of freed components and leaves the indices of the
// others valid.
void Scene::FlushStarts() {
    // Components woken by a Start start in the same pass.
    for (size_t i = 0; i < pendingStarts.size(); ++i) {
        Component* c = pendingStarts[i];
        if (!c) continue;
        c->startQueued = false;
        if (!c->live || c->destroying || c->started) continue;
        // Set before the hook, so that a component disabled and enabled again inside its own Start
        // isn't queued for another one.
        c->started = true;
        CallHook(*c, &Component::Start, "Start");
        // Does nothing if Start disabled or destroyed the component.
        RegisterPhases(*c);
    }
    pendingStarts.clear();
}

// While running is set, the entry array keeps its size and order: removals blank an entry and new
// ones wait in pending. The index and n thus stay valid whatever the hooks do, and a component
// removed by an earlier hook in the phase isn't called.
void Scene::RunPhase(PhaseList& list, void (Component::*hook)(), const char* hookName) {
    list.Settle();
    list.running = true;
    for (size_t i = 0, n = list.entries.size(); i < n; ++i)
        if (Component* c = list.entries[i].component) CallHook(*c, hook, hookName);
    list.running = false;
    list.Settle();
}

// Keeps entries sorted by sequence. With entries 3, 5, 9 and 5 blanked, adding 5 again refills its
// place, and if the phase hasn't reached it yet it still runs in this pass. A new 7 goes between 5
// and 9, or into pending while the phase runs.
void Scene::PhaseList::Add(Component* c) {
    Entry e{c->sequence, c};
    auto it = std::lower_bound(entries.begin(), entries.end(), e.sequence,
                               [](const Entry& a, uint64_t s) { return a.sequence < s; });
    if (it != entries.end() && it->sequence == e.sequence) {
        it->component = c; // its old place, vacated earlier
        return;
    }
    if (running) {
        pending.push_back(e);
    } else if (it == entries.end()) {
        entries.push_back(e);
    } else {
        entries.insert(it, e);
    }
}

void Scene::PhaseList::Remove(Component* c) {
    auto it = std::lower_bound(entries.begin(), entries.end(), c->sequence,
                               [](const Entry& a, uint64_t s) { return a.sequence < s; });
    if (it != entries.end() && it->sequence == c->sequence && it->component == c) {
        it->component = nullptr;
        holes = true;
        return;
    }
    // Not in the main list, so it may have been added during the running phase and still be
    // waiting.
    for (size_t i = 0; i < pending.size(); ++i)
        if (pending[i].component == c) {
            pending.erase(pending.begin() + static_cast<std::ptrdiff_t>(i));
            return;
        }
}

// Must not run while the list is being walked. Drops the blanked entries, then merges the waiting
// ones: sorting only pending and merging costs less than sorting the whole list.
void Scene::PhaseList::Settle() {
    if (holes) {
        std::erase_if(entries, [](const Entry& e) { return e.component == nullptr; });
        holes = false;
    }
    if (!pending.empty()) {
        std::sort(pending.begin(), pending.end(),
                  [](const Entry& a, const Entry& b) { return a.sequence < b.sequence; });
        scratch.clear();
        std::merge(entries.begin(), entries.end(), pending.begin(), pending.end(),
                   std::back_inserter(scratch),
                   [](const Entry& a, const Entry& b) { return a.sequence < b.sequence; });
        entries.swap(scratch);
        pending.clear();
    }
}

// ---------------------------------------------------------------------------------------------------
// Destruction

void Scene::Destroy(SceneObject* object) {
    if (!object || object->destroying) return;
    if (&object->GetScene() != this)
        throw std::logic_error("Destroy: '" + object->Name() + "' belongs to another scene");
    MarkDestroying(*object);
}

// The component stops updating and loses its routines at once, but stays attached and can still be
// resolved until FlushDestroyed gets to it. The destroying flag also keeps it from being queued
// twice.
void Scene::Destroy(Component* c) {
    if (!c || c->destroying || !c->owner) return;
    if (&c->owner->GetScene() != this)
        throw std::logic_error(std::string("Destroy: this ") + c->TypeName() + " belongs to another scene");
    c->destroying = true;
    UnregisterPhases(*c);
    StopRoutinesOf(*c, false);
    destroyQueue.push_back({nullptr, c});
}

// Marks the whole subtree right away and queues each object by itself, so a child moved elsewhere
// before the flush is destroyed all the same. Here destroying means requested; dying is set later,
// when the flush begins to take the object down.
void Scene::MarkDestroying(SceneObject& o) {
    o.destroying = true;
    destroyQueue.push_back({&o, nullptr});
    for (size_t i = 0; i < o.components.size(); ++i) {
        Component& c = *o.components[i];
        c.destroying = true;
        UnregisterPhases(c);
        StopRoutinesOf(c, false);
    }
    for (size_t i = 0; i < o.transform.children.size(); ++i) {
        SceneObject& child = o.transform.children[i]->Object();
        if (!child.destroying) MarkDestroying(child);
    }
}

// Gathers the subtree with parents before children. The collected flag keeps an object out of the
// list a second time when both it and an ancestor were queued.
void Scene::CollectForDestruction(SceneObject& o, std::vector<SceneObject*>& out) {
    o.collected = true;
    o.dying = true;
    out.push_back(&o);
    for (Transform* child : o.transform.children)
        if (!child->Object().collected) CollectForDestruction(child->Object(), out);
}

void Scene::FlushDestroyed() {
    // A nested call from a callback returns at once; the outer loop picks up what was queued in
    // the meantime.
    if (flushing) return;
    flushing = true;
    std::vector<DestroyRequest> batch;
    std::vector<SceneObject*> objects;
    std::vector<Component*> loose; // components destroyed without their object
    while (!destroyQueue.empty()) {
        batch.clear();
        // Swapping empties the queue, so requests made by this batch's callbacks form the next
        // batch.
        batch.swap(destroyQueue);
        objects.clear();
        loose.clear();
        for (const DestroyRequest& r : batch)
            if (r.object && !r.object->collected) CollectForDestruction(*r.object, objects);
        // A component whose object is also in this batch is left out, as it goes with the object;
        // listing it in both would free it twice.
        for (const DestroyRequest& r : batch)
            if (r.component && !r.component->owner->collected) loose.push_back(r.component);

        // 1. Everything leaves the hierarchy's active state first, then each enabled component hears
        //    OnDisable, parents before children, components in order.
        for (SceneObject* o : objects) {
            o->activeInHierarchy = false;
            for (auto& c : o->components)
                c->dying = true;
        }
        for (Component* c : loose)
            c->dying = true;
        // Hooks may still add components, hence the indices. Those arrive with dying set and on an
        // inactive object, so they don't wake.
        for (SceneObject* o : objects)
            for (size_t k = 0; k < o->components.size(); ++k)
                Refresh(*o->components[k]);
        for (Component* c : loose)
            Refresh(*c);

        // 2. OnDestroy, in the same order, for every component that ever woke.
        auto destroyHook = [this](Component& c) {
            // Components that never woke, such as those in a storage scene, get no OnDestroy.
            if (c.awoken && !c.destroyed) {
                c.destroyed = true;
                CallHook(c, &Component::OnDestroy, "OnDestroy");
            }
        };
        for (SceneObject* o : objects)
            for (size_t k = 0; k < o->components.size(); ++k)
                destroyHook(*o->components[k]);
        for (Component* c : loose)
            destroyHook(*c);

        // 3. Nothing they subscribed to reaches them any more; no routine of theirs survives.
        for (SceneObject* o : objects)
            for (auto& c : o->components) {
                c->lifetime.End();
                UnregisterPhases(*c);
                if (c->firstRoutine) StopRoutinesOf(*c, false);
            }
        for (Component* c : loose) {
            c->lifetime.End();
            UnregisterPhases(*c);
            if (c->firstRoutine) StopRoutinesOf(*c, false);
        }

        // 4. Free: loose components, then objects children first, so every parent pointer read on
        //    the way is still valid. Handles read empty from here on.
        for (Component* c : loose) {
            SceneObject& owner = *c->owner;
            auto it = std::find_if(owner.components.begin(), owner.components.end(),
                                   [c](const std::unique_ptr<Component>& p) { return p.get() == c; });
            // Moved out before the erase, so the component's destructor runs at the end of this
            // turn, when it is gone from the owner's list and its handle is already void.
            std::unique_ptr<Component> keep = std::move(*it);
            owner.components.erase(it);
            ++owner.componentsVersion;
            FreeComponent(*c);
        }
        // Notes which surviving parents lose children, so each list is compacted once and not
        // searched for every child removed.
        bool rootsToCompact = false;
        for (SceneObject* o : objects) {
            Transform* parent = o->transform.parent;
            if (!parent)
                rootsToCompact = true;
            else if (!parent->Object().collected)
                parent->Object().childrenToCompact = true;
            // Children created during this pass's callbacks were not collected: they are queued
            // already (their parent was being destroyed) and go in the next pass, from the roots.
            for (Transform* child : o->transform.children)
                if (!child->Object().collected) {
                    // Made a root so that it no longer points to a parent about to be freed.
                    child->parent = nullptr;
                    roots.push_back(child);
                    child->MarkDirty();
                }
        }
        for (SceneObject* o : objects) {
            Transform* parent = o->transform.parent;
            if (parent && parent->Object().childrenToCompact) {
                std::erase_if(parent->children, [](Transform* t) { return t->Object().collected; });
                parent->Object().childrenToCompact = false;
            }
        }
        if (rootsToCompact) std::erase_if(roots, [](Transform* t) { return t->Object().collected; });
        // The list has parents before children, so walking it backwards frees children first.
        for (size_t i = objects.size(); i-- > 0;)
            FreeObject(*objects[i]);
    }
    flushing = false;
}

// Voids the handle and frees the slot but doesn't delete the component; the caller holds the
// owning pointer and does that afterwards.
void Scene::FreeComponent(Component& c) {
    // O(1): a level build creates and drops many components before its first frame.
    if (c.startQueued) pendingStarts[c.startQueueIndex] = nullptr;
    ComponentSlot& slot = componentSlots[c.id.index];
    slot.component = nullptr;
    slot.generation = NextGeneration(slot.generation);
    freeComponentSlots.push_back(c.id.index);
    c.owner = nullptr;
}

void Scene::FreeObject(SceneObject& o) {
    for (auto& c : o.components)
        FreeComponent(*c);
    uint32_t index = o.id.index;
    ObjectSlot& slot = objectSlots[index];
    slot.generation = NextGeneration(slot.generation);
    // The slot is emptied before the object is destroyed, so a handle resolved from one of its
    // destructors gives null and not a half-destroyed object.
    std::unique_ptr<SceneObject> keep = std::move(slot.object);
    freeObjectSlots.push_back(index);
    --objectCount;
    // `keep` destroys the object and its components here.
}

// The parent must still be set when the list is looked up. Afterwards the transform is in no list,
// although a null parent otherwise means a root, so the caller has to insert it somewhere.
void Scene::DetachFromParentList(Transform& t) {
    std::vector<Transform*>& list = SiblingList(t);
    auto it = std::find(list.begin(), list.end(), &t);
    if (it != list.end()) list.erase(it);
    t.parent = nullptr;
}

std::vector<Transform*>& Scene::SiblingList(Transform& t) {
    return t.parent ? t.parent->children : roots;
}

// ---------------------------------------------------------------------------------------------------
// The frame

void Scene::Tick(float realDelta) {
    if (kind != SceneKind::Live) {
        Log::Error("A storage scene does not run; Tick ignored");
        return;
    }
    if (ticking) {
        Log::Error("Scene::Tick called from inside a frame; ignored");
        return;
    }
    ticking = true;
    MakeCurrent();
    // Written as a negated comparison so that NaN is caught too; infinity needs the second test.
    if (!(realDelta >= 0) || !std::isfinite(realDelta)) realDelta = 0;
    Time& t = time;
    ++t.frameCount;
    t.unscaledDeltaTime = realDelta;
    t.unscaledTime += realDelta;
    // Only scaled time is capped. With realDelta 0.5, maxDeltaTime 0.1 and timeScale 2, deltaTime
    // is 0.2 while unscaledTime advances by 0.5.
    t.deltaTime = std::min(realDelta, t.maxDeltaTime) * t.timeScale;
    t.time += t.deltaTime;

    // Physics steps. A tiny tolerance keeps a frame of exactly one step from missing it by a
    // rounding error.
    t.accumulator += t.deltaTime;
    const double step = t.fixedDeltaTime;
    int steps = 0;
    while (t.accumulator + step * 1e-6 >= step) {
        // When the cap is hit, the whole steps still owed are dropped and the part of a step is
        // kept. With a step of 0.02 and a cap of 3, an accumulator of 0.13 runs three steps, and
        // the 0.07 left becomes 0.01.
        if (steps == t.maxFixedStepsPerFrame) {
            t.accumulator = std::fmod(t.accumulator, step);
            break;
        }
        ++steps;
        // The tolerance may admit a step slightly before it is due, so the difference can fall
        // just below zero.
        t.accumulator = std::max(0.0, t.accumulator - step);
        t.fixedTime += step;
        ++t.fixedStepCount;
        t.inFixedStep = true;
        // Run before each step, so a component gets its Start before its first FixedUpdate.
        FlushStarts();
        RunPhase(fixedUpdates, &Component::FixedUpdate, "FixedUpdate");
        if (physicsStepper) {
            try {
                physicsStepper->Step(*this, t.fixedDeltaTime);
            } catch (const std::exception& e) {
                Log::Exception(e, "physics step");
            }
        }
        ResumeRoutines(ResumePoint::FixedStep);
        t.inFixedStep = false;
    }

    FlushStarts();
    RunPhase(updates, &Component::Update, "Update");
    ResumeRoutines(ResumePoint::Frame);
    // Components enabled during Update or by a routine get their Start here, before this frame's
    // LateUpdate.
    FlushStarts();
    RunPhase(lateUpdates, &Component::LateUpdate, "LateUpdate");
    ResumeRoutines(ResumePoint::EndOfFrame);
    // Objects destroyed during the frame can be resolved up to this point, so the phases above
    // don't see them freed midway.
    FlushDestroyed();
    ticking = false;
}

// ---------------------------------------------------------------------------------------------------
// Routines

bool RoutineHandle::IsRunning() const {
    return scene && scene->IsRoutineRunning(*this);
}

// Slot 0 marks an empty handle. A changed generation means the routine has ended and its slot may
// belong to another.
bool Scene::IsRoutineRunning(const RoutineHandle& h) const {
    if (h.scene != this || h.slot == 0 || h.slot >= routines.size()) return false;
    const RoutineRecord& r = routines[h.slot];
    return r.alive && r.generation == h.generation && !r.stopRequested && !r.finished;
}

// Runs the routine at once up to its first wait, so it may have finished by the time the handle is
// returned.
RoutineHandle Scene::StartRoutine(Component& owner, Routine routine, bool isInvoke) {
    Routine::Handle h = routine.Release();
    if (!h) return {};
    if (kind != SceneKind::Live || !owner.IsActiveAndEnabled()) {
        Log::ErrorIn(owner.IsAttached() ? owner.Object().Path() : std::string("(detached)"),
                     "{} cannot start a routine: it is not active and enabled", owner.TypeName());
        // Release gave up ownership, so the frame must be destroyed by hand when the routine is
        // refused.
        h.destroy();
        return {};
    }
    uint32_t slot;
    if (!freeRoutineSlots.empty()) {
        slot = freeRoutineSlots.back();
        freeRoutineSlots.pop_back();
    } else {
        slot = static_cast<uint32_t>(routines.size());
        routines.emplace_back();
    }
    RoutineRecord& r = routines[slot];
    r.root = h;
    r.current = h;
    r.owner = &owner;
    r.alive = true;
    r.running = false;
    r.stopRequested = false;
    r.finished = false;
    r.isInvoke = isInvoke;
    r.wait = Detail::RoutineWait::None;
    r.startFrame = time.frameCount;
    r.order = nextRoutineOrder++;
    // Each owner's routines form a doubly linked list of slot numbers, with 0 as its end. New ones
    // go to the front, so a walk meets the newest first.
    r.prevOfOwner = 0;
    r.nextOfOwner = owner.firstRoutine;
    if (owner.firstRoutine) routines[owner.firstRoutine].prevOfOwner = slot;
    owner.firstRoutine = slot;
    h.promise().scene = this;
    h.promise().slot = slot;
    routineOrder.push_back({slot, r.generation});
    ++routineCount;
    // Made before the first run: if the routine ends in it, the slot's generation moves on and
    // this handle correctly reads as not running. The reference r may also be invalid after
    // Resume.
    RoutineHandle handle(this, slot, r.generation);
    Resume(slot);
    return handle;
}

void Scene::Resume(uint32_t slot) {
    // The running flag keeps a stop request from destroying a frame that is still executing;
    // StopRoutineSlot then only leaves a note, and the release happens here once control is back.
    // What is resumed is current, which may be a nested routine and not the root.
    RoutineRecord* r = &routines[slot];
    r->wait = Detail::RoutineWait::None;
    r->running = true;
    std::coroutine_handle<> c = r->current;
    c.resume(); // may start routines and so move the records
    r = &routines[slot];
    r->running = false;
    if (r->finished || r->stopRequested) ReleaseRoutine(slot);
}

// Unlinks the record and voids its handles before the frame is destroyed, because destructors of
// its locals may start or stop routines and even take this slot again. Its entry in routineOrder
// stays behind, is counted as stale and is skipped by its generation.
void Scene::ReleaseRoutine(uint32_t slot) {
    RoutineRecord& r = routines[slot];
    if (!r.alive) return;
    Routine::Handle root = r.root;
    if (r.owner) {
        if (r.prevOfOwner)
            routines[r.prevOfOwner].nextOfOwner = r.nextOfOwner;
        else
            r.owner->firstRoutine = r.nextOfOwner;
        if (r.nextOfOwner) routines[r.nextOfOwner].prevOfOwner = r.prevOfOwner;
    }
    r.alive = false;
    r.root = {};
    r.current = {};
    r.owner = nullptr;
    r.prevOfOwner = r.nextOfOwner = 0;
    r.generation = NextGeneration(r.generation);
    freeRoutineSlots.push_back(slot);
    --routineCount;
    ++staleOrderEntries;
    // Last, since destroying the frame runs the destructors of the routine's locals.
    root.destroy();
}

void Scene::StopRoutineSlot(uint32_t slot) {
    RoutineRecord& r = routines[slot];
    if (!r.alive) return;
    if (r.running) {
        r.stopRequested = true; // it is on the stack: it goes when it next waits
        return;
    }
    ReleaseRoutine(slot);
}

void Scene::StopRoutine(const RoutineHandle& h, const Component* owner) {
    if (h.scene != this || h.slot == 0 || h.slot >= routines.size()) return;
    RoutineRecord& r = routines[h.slot];
    if (!r.alive || r.generation != h.generation) return;
    // With an owner given, a component can stop only its own routines.
    if (owner && r.owner != owner) return;
    StopRoutineSlot(h.slot);
}

void Scene::StopRoutinesOf(Component& owner, bool invokesOnly) {
    // Restart the walk after each stop: destroying one routine may end others of the same owner.
    for (bool again = true; again;) {
        again = false;
        for (uint32_t slot = owner.firstRoutine; slot;) {
            RoutineRecord& r = routines[slot];
            uint32_t next = r.nextOfOwner;
            // Skipping those already asked to stop is what ends the loop: a running routine stays
            // in the list after its stop request and would otherwise be found again on each new
            // walk.
            if ((!invokesOnly || r.isInvoke) && !r.stopRequested) {
                StopRoutineSlot(slot);
                again = true;
                break;
            }
            slot = next;
        }
    }
}

bool Scene::HasRoutines(const Component& owner, bool invokesOnly) const {
    for (uint32_t slot = owner.firstRoutine; slot; slot = routines[slot].nextOfOwner) {
        const RoutineRecord& r = routines[slot];
        if ((!invokesOnly || r.isInvoke) && !r.stopRequested && !r.finished) return true;
    }
    return false;
}

bool Scene::IsReady(const RoutineRecord& r, ResumePoint point, uint64_t phaseSerial) const {
    if (!r.alive || r.running || r.stopRequested || r.finished) return false;
    if (time.frameCount <= r.startFrame) return false; // never in the frame that started it
    using W = Detail::RoutineWait;
    switch (point) {
    case ResumePoint::FixedStep:
        // A routine that waits during step 5 records 5 and resumes in step 6 at the earliest.
        return r.wait == W::FixedStep && time.fixedStepCount > r.waitStep;
    case ResumePoint::Frame:
        // At most one resume per frame at this point, so a wait of zero seconds still lasts until
        // the next frame.
        if (time.frameCount <= r.waitFrame) return false;
        if (r.wait == W::NextFrame) return true;
        if (r.wait == W::ScaledSeconds) return time.time >= r.wakeTime;
        if (r.wait == W::RealSeconds) return time.unscaledTime >= r.wakeTime;
        return false;
    case ResumePoint::EndOfFrame:
        // A wait made during end-of-frame pass 7 records 7 and needs a later pass. One made in the
        // frame pass before it, number 6, is resumed in pass 7 of the same frame.
        return r.wait == W::EndOfFrame && r.waitPhase < phaseSerial;
    }
    return false;
}

void Scene::ResumeRoutines(ResumePoint point) {
    if (routineCount == 0) return;
    // Clears out ended routines only once they are many and more than half of the list: of 200
    // entries, 101 stale ones trigger it and 100 don't. This keeps the cost of cleaning small per
    // routine.
    if (staleOrderEntries > 64 && staleOrderEntries > routineOrder.size() / 2) {
        std::erase_if(routineOrder, [this](const OrderEntry& e) {
            const RoutineRecord& r = routines[e.slot];
            return !r.alive || r.generation != e.generation;
        });
        staleOrderEntries = 0;
    }
    uint64_t serial = ++resumePhaseSerial;
    // Routines started while this runs are appended; they are too young to resume now anyway.
    for (size_t i = 0, n = routineOrder.size(); i < n; ++i) {
        // Copied, since a resumed routine may start others and make the list reallocate. The
        // records can move as well, so r is not used after Resume.
        OrderEntry e = routineOrder[i];
        const RoutineRecord& r = routines[e.slot];
        if (r.generation != e.generation || !IsReady(r, point, serial)) continue;
        Resume(e.slot);
    }
}

namespace Detail {
// Notes what the routine waits for, together with the current frame, step and pass, which IsReady
// compares later. The handle may be that of a nested routine; storing it as current lets the next
// Resume go on from the innermost one. With FrameTime() at 10.0 and 0.5 seconds, wakeTime is 10.5.
void SuspendRoutine(Routine::Handle h, RoutineWait wait, double seconds) {
    Routine::promise_type& p = h.promise();
    Scene& s = *p.scene;
    Scene::RoutineRecord& r = s.routines[p.slot];
    const Time& t = s.time;
    r.wait = wait;
    r.current = h;
    r.waitFrame = t.FrameCount();
    r.waitStep = t.FixedStepCount();
    r.waitPhase = s.resumePhaseSerial;
    if (wait == RoutineWait::ScaledSeconds)
        r.wakeTime = t.FrameTime() + seconds;
    else if (wait == RoutineWait::RealSeconds)
        r.wakeTime = t.UnscaledNow() + seconds;
}
} // namespace Detail

// A nested routine that ends normally passes control straight to the one awaiting it. If it
// failed, the awaiting routine is not continued: the whole chain counts as finished, and the no-op
// handle returns control to Resume, which releases it.
std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(Handle h) noexcept {
    promise_type& p = h.promise();
    Scene::RoutineRecord& r = p.scene->routines[p.slot];
    if (p.continuation && !p.failed) {
        r.current = p.continuation; // back to the routine that awaited this one
        return p.continuation;
    }
    r.finished = true;
    return std::noop_coroutine();
}

// Logs the exception and doesn't pass it on, so it reaches neither the awaiting routine nor the
// code that resumed this one. The failed flag is read at the final suspend, where it ends the
// chain.
void Routine::promise_type::unhandled_exception() {
    failed = true;
    std::string context = "routine";
    if (scene && scene->routines[slot].owner) {
        const Component& owner = *scene->routines[slot].owner;
        context = fmt::format("{} ({} routine)", owner.Object().Path(), owner.TypeName());
    }
    try {
        // Rethrows the exception being handled, only to sort it by type in the handlers below.
        throw;
    } catch (const std::exception& e) {
        Log::Exception(e, context);
    } catch (...) {
        Log::ErrorIn(context, "Unknown exception");
    }
}

// The child shares its parent's record, so stopping or waiting acts on the chain as one routine.
// Returning the child starts it at once, within the same Resume.
std::coroutine_handle<> Routine::NestedAwaiter::await_suspend(Handle parent) noexcept {
    promise_type& c = child.promise();
    c.scene = parent.promise().scene;
    c.slot = parent.promise().slot;
    c.continuation = parent;
    c.scene->routines[c.slot].current = child;
    return child;
}

} // namespace Engine
