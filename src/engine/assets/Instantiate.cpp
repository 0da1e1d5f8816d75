/*
 * Makes deep copies of object trees. The four public functions differ only in where the source
 * root and its placement come from; all of them end in CopyTree. That function lists the source
 * tree, creates the copies in list order with the root switched off, and notes which copy belongs
 * to which original. Only when all copies exist are the references inside them redirected, and
 * only after that is the root switched on.
 */
#include "engine/assets/Instantiate.h"

#include "engine/assets/ObjectTemplate.h"
#include "engine/scene/Fields.h"
#include "engine/scene/Scene.h"

#include <algorithm>
#include <stdexcept>
#include <utility>
#include <vector>

namespace Engine {

namespace {

// A lookup table from originals to copies, kept as a sorted vector. The order of calls matters:
// all Add calls, then Seal, then Find, since Find does a binary search and would miss entries in
// an unsorted vector. It owns neither side of a pair.
template <typename K, typename V>
class PointerMap {
public:
    void Reserve(size_t n) { pairs.reserve(n); }
    void Add(const K* key, V* value) { pairs.emplace_back(key, value); }
    void Seal() {
        std::sort(pairs.begin(), pairs.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    }
    V* Find(const K* key) const {
        // lower_bound gives the first key that is not smaller, which may be a different key or the
        // end, so equality is tested as well.
        auto it = std::lower_bound(pairs.begin(), pairs.end(), key,
                                   [](const auto& pair, const K* k) { return pair.first < k; });
        return it != pairs.end() && it->first == key ? it->second : nullptr;
    }

private:
    std::vector<std::pair<const K*, V*>> pairs;
};

// Points references at the copies; visits only reference fields.
class ReferenceRemapper final : public FieldVisitor {
public:
    // Both maps are held by reference, so they must be sealed before the first visit and outlive
    // the remapper.
    ReferenceRemapper(const PointerMap<SceneObject, SceneObject>& objects,
                      const PointerMap<Component, Component>& components)
        : FieldVisitor(true), objects(objects), components(components) {}

protected:
    // A copied component starts with the references of its original. Those whose target has an
    // entry in the map are changed; empty ones and those that lead outside the source tree are
    // left alone.
    void OnObject(ObjectHandle& h) override {
        if (SceneObject* target = h.Get())
            if (SceneObject* copy = objects.Find(target)) h = copy->Handle();
    }
    void OnComponent(const ComponentSlot& slot) override {
        if (Component* target = slot.Get())
            if (Component* copy = components.Find(target)) slot.Set(copy);
    }

private:
    const PointerMap<SceneObject, SceneObject>& objects;
    const PointerMap<Component, Component>& components;
};

SceneObject* CopyTree(const SceneObject& source, Scene& scene, SceneObject* parent, const Vector3& position,
                      const Quaternion& rotation, bool startActive) {
    // Tested before anything is created, so a wrong parent leaves the scene as it was.
    if (parent && &parent->GetScene() != &scene)
        throw std::logic_error("Instantiate: the parent " + parent->Path() + " belongs to another scene");

    // The source tree is listed before anything is created, so that copying an object under itself
    // does not copy the copy.
    struct Entry {
        const SceneObject* source;
        size_t parent; // index of the parent entry; unused for the root
    };
    // For a root A with children B and C, where B has a child D, the list becomes A, B, D, C with
    // parent indices 0, 0, 1, 0.
    std::vector<Entry> order;
    size_t componentCount = 0;
    // Depth first, each object before its children: the order a tree built by hand is created in,
    // and so the order the copies' components run in. Walked with a list of its own rather than
    // the call stack, whatever the tree's depth.
    std::vector<Entry> pending{{&source, 0}};
    while (!pending.empty()) {
        Entry next = pending.back();
        pending.pop_back();
        size_t index = order.size();
        order.push_back(next);
        componentCount += next.source->ComponentCount();
        const auto& children = next.source->GetTransform().Children();
        // Children are pushed last to first because the list is popped from its end; the first
        // child is then handled first, with all its descendants before its next sibling.
        for (auto child = children.rbegin(); child != children.rend(); ++child)
            pending.push_back({&(*child)->Object(), index});
    }

    PointerMap<SceneObject, SceneObject> objects;
    PointerMap<Component, Component> components;
    objects.Reserve(order.size());
    components.Reserve(componentCount);
    std::vector<SceneObject*> copies(order.size(), nullptr);
    std::vector<Component*> copiedComponents;
    copiedComponents.reserve(componentCount);

    for (size_t i = 0; i < order.size(); ++i) {
        const SceneObject& from = *order[i].source;
        bool isRoot = i == 0;
        // Parents stand before their children in `order`, so the parent's copy is already in
        // `copies`. The root is created switched off whatever the source says, while the objects
        // below keep their own switch.
        SceneObject* copy = scene.CreateObject(from.Name(), isRoot ? parent : copies[order[i].parent],
                                               isRoot ? false : from.ActiveSelf());
        copies[i] = copy;
        copy->SetLayer(from.Layer());
        copy->SetTag(from.Tag());
        const Transform& ft = from.GetTransform();
        Transform& ct = copy->GetTransform();
        if (isRoot)
            ct.SetLocalPositionAndRotation(position, rotation);
        else
            ct.SetLocalPositionAndRotation(ft.LocalPosition(), ft.LocalRotation());
        // Scale is taken from the source for the root too; only position and rotation can be
        // chosen by the caller.
        ct.SetLocalScale(ft.LocalScale());
        objects.Add(&from, copy);
        for (size_t c = 0; c < from.ComponentCount(); ++c) {
            const Component* original = from.GetComponentAt(c);
            Component* clone = copy->AddComponent(original->Clone());
            // The switch is carried over while the root is still off, so a disabled component is
            // already disabled when the tree is switched on.
            if (!original->Enabled()) clone->SetEnabled(false);
            components.Add(original, clone);
            copiedComponents.push_back(clone);
        }
    }

    objects.Seal();
    components.Seal();
    ReferenceRemapper remap(objects, components);
    // This needs a pass of its own: a component may refer to an object further down the list,
    // whose copy did not exist when the component was cloned.
    for (Component* c : copiedComponents)
        c->VisitFields(remap);

    // The source root's own switch is not consulted: a switched-off source gives an active copy
    // when `startActive` is set.
    if (startActive) copies[0]->SetActive(true);
    return copies[0];
}

// The prototype exists only once the template is loaded; without it there is nothing to copy, and
// the caller gets a logic_error instead of a null object.
const SceneObject& PrototypeOf(const ObjectTemplate& source) {
    SceneObject* root = source.Root().Get();
    if (!root)
        throw std::logic_error("Instantiate: template " + source.Id() + " has no prototype (not loaded)");
    return *root;
}

} // namespace

SceneObject* Instantiate(const ObjectTemplate& source, Scene& scene, SceneObject* parent,
                         const Vector3& position, const Quaternion& rotation, bool startActive) {
    return CopyTree(PrototypeOf(source), scene, parent, position, rotation, startActive);
}

SceneObject* Instantiate(const ObjectTemplate& source, Scene& scene, SceneObject* parent, bool startActive) {
    const SceneObject& root = PrototypeOf(source);
    const Transform& t = root.GetTransform();
    return CopyTree(root, scene, parent, t.LocalPosition(), t.LocalRotation(), startActive);
}

SceneObject* CloneObject(const SceneObject& source, Scene& scene, SceneObject* parent,
                         const Vector3& position, const Quaternion& rotation, bool startActive) {
    return CopyTree(source, scene, parent, position, rotation, startActive);
}

// The local placement is reused as it is, not converted between parents. A source at local (1, 0,
// 0) under a parent at (10, 0, 0), cloned without a parent, ends up at (1, 0, 0).
SceneObject* CloneObject(const SceneObject& source, Scene& scene, SceneObject* parent, bool startActive) {
    const Transform& t = source.GetTransform();
    return CopyTree(source, scene, parent, t.LocalPosition(), t.LocalRotation(), startActive);
}

} // namespace Engine
