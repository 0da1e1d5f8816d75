/*
 * Walks an object tree depth first and writes each node as JSON: its own properties, then its
 * components, then its children. Component fields go through a JsonFieldWriter, which calls back
 * into a TreeNamer for references. One namer, tied to the root of the dump, serves the whole walk,
 * so paths mean the same at every depth.
 */
#include "engine/assets/ObjectDump.h"

#include "engine/assets/JsonFieldWriter.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/scene/Scene.h"

#include <vector>

namespace Engine {

std::string RelativePath(const SceneObject& root, const SceneObject& target) {
    if (&target == &root) return ".";
    std::vector<const SceneObject*> chain;
    // Climbs from the target, so names are gathered deepest first and joined in reverse: Gun, Body
    // becomes "Body/Gun". A null parent means the climb passed the top of the tree without meeting
    // `root`.
    for (const SceneObject* o = &target; o != &root; o = o->Parent()) {
        if (!o) return {};
        chain.push_back(o);
    }
    std::string path;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        if (!path.empty()) path += '/';
        path += (*it)->Name();
    }
    return path;
}

namespace {

class TreeNamer final : public ReferenceNamer {
public:
    explicit TreeNamer(const SceneObject& root) : root(root) {}

    nlohmann::json NameObject(const ObjectHandle& handle) override {
        const SceneObject* target = handle.Get();
        if (!target) return nullptr;
        return Name(*target);
    }
    nlohmann::json NameComponent(const ComponentSlot& slot) override {
        const Component* target = slot.Get();
        if (!target) return nullptr;
        // A component on the root itself comes out as ".:" and its type name.
        return Name(target->Object()) + ":" + target->TypeName();
    }

private:
    std::string Name(const SceneObject& target) const {
        std::string inside = RelativePath(root, target);
        return inside.empty() ? "/" + target.Path() : inside;
    }
    // Held by reference, so the root must outlive the namer.
    const SceneObject& root;
};

double F(float f) {
    return ShortestFloat(f);
}

nlohmann::json Vector(const Vector3& v) {
    return nlohmann::json::array({F(v.x), F(v.y), F(v.z)});
}

nlohmann::json DumpNode(const SceneObject& object, TreeNamer& namer) {
    nlohmann::json out = nlohmann::json::object();
    out["name"] = object.Name();
    out["active"] = object.ActiveSelf();
    // Layer 0 is every object's default and is left out, as authors leave it out.
    if (object.Layer() != 0) {
        std::string_view layer = object.GetScene().LayerName(object.Layer());
        // A layer without a name is written as its number, so the value is kept.
        if (layer.empty())
            out["layer"] = object.Layer();
        else
            out["layer"] = std::string(layer);
    }
    if (!object.Tag().empty()) out["tag"] = object.Tag();
    const Transform& t = object.GetTransform();
    out["position"] = Vector(t.LocalPosition());
    out["rotation"] = Vector(t.LocalEulerAngles());
    out["scale"] = Vector(t.LocalScale());
    nlohmann::json components = nlohmann::json::array();
    for (size_t i = 0; i < object.ComponentCount(); ++i) {
        Component& c = *object.GetComponentAt(i);
        JsonFieldWriter writer(&namer);
        nlohmann::json fields = writer.WriteFields(c);
        nlohmann::json entry = {{"type", c.TypeName()}};
        // Written only when false; a missing key stands for an enabled component.
        if (!c.Enabled()) entry["enabled"] = false;
        // Fields sit beside "type" and "enabled" in one flat object, and update replaces a key
        // that is already there.
        entry.update(fields);
        components.push_back(std::move(entry));
    }
    out["components"] = std::move(components);
    nlohmann::json children = nlohmann::json::array();
    // Passing the same namer down keeps references relative to the root of the dump, not to the
    // child being written.
    for (const Transform* child : t.Children())
        children.push_back(DumpNode(child->Object(), namer));
    out["children"] = std::move(children);
    return out;
}

} // namespace

nlohmann::json DumpObject(const SceneObject& root) {
    TreeNamer namer(root);
    return DumpNode(root, namer);
}

nlohmann::json DumpTemplate(const ObjectTemplate& source) {
    const SceneObject* root = source.Root().Get();
    if (!root) return nullptr;
    nlohmann::json out = DumpObject(*root);
    // The prototype is kept inactive, so DumpObject wrote false here; the authored flag replaces
    // it.
    out["active"] = source.ActiveSelf();
    return out;
}

nlohmann::json DumpComponent(const Component& component, const SceneObject& root) {
    TreeNamer namer(root);
    JsonFieldWriter writer(&namer);
    // Visiting needs a mutable component; the writer changes nothing.
    return writer.WriteFields(const_cast<Component&>(component));
}

} // namespace Engine
