/*
 * Turns the JSON files below one data folder into shared definition and template instances, keyed
 * by id, when they are first asked for. A lookup tries the map, then opens a transaction that
 * reads the file, registers the instance and fills it; references go through FindAsset and
 * FindTemplate and load as nested transactions. If the outermost one fails, what it registered is
 * dropped. TemplateBuilder builds a template's tree in the library scene and binds its inner
 * references once the tree is complete. While LoadAll has keptErrors set, a reference's failure is
 * collected instead of thrown.
 */
#include "engine/assets/AssetDatabase.h"

#include "engine/assets/JsonFile.h"
#include "engine/core/Log.h"
#include "engine/scene/ILayerNames.h"
#include "engine/scene/Scene.h"

#include <fmt/format.h>

#include <algorithm>

namespace Engine {

namespace fs = std::filesystem;

// Stops at the first fault, so the message names one problem even when the id has several. A
// leading slash gives an empty first segment, and backslashes, colons and spaces fail the
// character test; ReadDataObject relies on this before it joins an id to a path.
std::string CheckAssetId(std::string_view id) {
    if (id.empty()) return "an id cannot be empty";
    size_t start = 0;
    // The test is <= so that a trailing slash is caught: for "levels/" start becomes 7, equal to
    // the size, and the empty last segment is refused.
    while (start <= id.size()) {
        size_t slash = id.find('/', start);
        std::string_view segment =
            id.substr(start, slash == std::string_view::npos ? id.npos : slash - start);
        if (segment.empty() || segment == "." || segment == "..")
            return fmt::format("\"{}\" is not a valid id (empty, \".\" or \"..\" segment)", id);
        for (char c : segment) {
            bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                      c == '_' || c == '-' || c == '.';
            if (!ok) return fmt::format("\"{}\" is not a valid id (character '{}')", id, c);
        }
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return {};
}

AssetDatabase::AssetDatabase(fs::path dataDir_)
    : dataDir(std::move(dataDir_)), library(std::make_unique<Scene>(SceneKind::Storage)) {}

// The prototypes go before the definitions their components may point at.
AssetDatabase::~AssetDatabase() {
    // Needs an explicit reset: the library is declared before both maps, so member order alone
    // would destroy it after them.
    library.reset();
    templates.clear();
    assets.clear();
}

void AssetDatabase::SetLayerNames(const ILayerNames* names) {
    library->SetLayerNames(names);
}

// Gives forward slashes on any platform, so messages read the same everywhere. The id is not
// checked here.
std::string AssetDatabase::AssetFileName(std::string_view id) const {
    return (dataDir / "defs" / (std::string(id) + ".json")).generic_string();
}

std::string AssetDatabase::TemplateFileName(std::string_view id) const {
    return (dataDir / "templates" / (std::string(id) + ".json")).generic_string();
}

// Also finds an asset whose fields are still being read, since LoadAsset registers it first; that
// is how a cycle ends.
const Asset* AssetDatabase::FindLoaded(std::string_view id) const {
    auto it = assets.find(id);
    return it == assets.end() ? nullptr : it->second.get();
}

template <typename F>
auto AssetDatabase::Transaction(F&& load) -> decltype(load()) {
    // Counts nested loads. If A refers to B and B throws, the inner level (depth 2) just rethrows,
    // and the outer one, reaching 0, drops B and then A. When FindAsset swallows B's error during
    // LoadAll, the depth is still 1, so B stays registered for A to point at.
    ++transactionDepth;
    try {
        auto result = load();
        if (--transactionDepth == 0) loadedInTransaction.clear();
        return result;
    } catch (...) {
        if (--transactionDepth == 0) {
            // Later loads may refer to earlier ones, so drop them newest first.
            for (auto it = loadedInTransaction.rbegin(); it != loadedInTransaction.rend(); ++it) {
                if (it->isTemplate)
                    DropTemplate(it->id);
                else
                    assets.erase(it->id);
            }
            loadedInTransaction.clear();
        }
        throw;
    }
}

// The prefix keeps a definition and a template with the same id apart.
std::string AssetDatabase::FileKey(bool isTemplate, std::string_view id) {
    return std::string(isTemplate ? "templates/" : "defs/") + std::string(id);
}

std::vector<std::string> AssetDatabase::LoadedFileKeys() const {
    // Both maps are sorted by id and "defs/" sorts before "templates/", so the joined list is in
    // order without a sort.
    std::vector<std::string> keys;
    for (const auto& [id, asset] : assets)
        keys.push_back(FileKey(false, id));
    for (const auto& [id, tmpl] : templates)
        keys.push_back(FileKey(true, id));
    return keys;
}

// Adds an edge from the innermost file being read to the target, once per pair. With no file being
// read, as when the lookup is not part of a load, there is no referrer to note.
void AssetDatabase::NoteReference(std::string target) {
    if (reading.empty()) return;
    std::vector<std::string>& targets = fileReferences[reading.back()];
    if (std::find(targets.begin(), targets.end(), target) == targets.end())
        targets.push_back(std::move(target));
}

bool AssetDatabase::FailedAndReported(bool isTemplate, std::string_view id) const {
    // failedFiles keeps its entries after LoadAll returns, so the test of keptErrors is what
    // limits this answer to the time LoadAll runs.
    return keptErrors && failedFiles.contains(FileKey(isTemplate, id));
}

const Asset& AssetDatabase::GetAsset(std::string_view id) {
    if (const Asset* loaded = FindLoaded(id)) return *loaded;
    // The dereference holds because with mustExist true LoadAsset throws where it would otherwise
    // return null.
    return *Transaction([&] { return LoadAsset(id, true); });
}

// The lookup used for references. An absent file or a malformed id gives null, but a file that
// exists and is bad still throws outside LoadAll. The reference is noted before the load, so the
// link is recorded even when the target is absent or fails.
const Asset* AssetDatabase::FindAsset(std::string_view id) {
    NoteReference(FileKey(false, id));
    if (const Asset* loaded = FindLoaded(id)) return loaded;
    if (!keptErrors) return Transaction([&] { return LoadAsset(id, false); });
    try {
        return Transaction([&] { return LoadAsset(id, false); });
    } catch (const AssetError& e) {
        // Checking everything: the referrer goes on with what was read, so that it reports its own
        // faults rather than its reference's.
        keptErrors->push_back(e);
        failedFiles.insert(FileKey(false, id));
        // Null when the file failed before its instance was registered, for example on an unknown
        // type; otherwise the partly read instance.
        return FindLoaded(id);
    }
}

std::optional<nlohmann::json> AssetDatabase::ReadDataObject(std::string_view folder, std::string_view id,
                                                            const std::string& file, bool mustExist) const {
    // Checked before a path is formed. The error names the data folder, because a malformed id has
    // no file to name.
    if (std::string bad = CheckAssetId(id); !bad.empty()) {
        if (!mustExist) return std::nullopt;
        throw AssetError(dataDir.generic_string(), "", bad);
    }
    fs::path path = dataDir / folder / (std::string(id) + ".json");
    std::error_code ec;
    // With the error code overload, a path that cannot be queried counts as absent, and so does a
    // directory of that name. mustExist excuses absence alone: content that is not an object
    // throws in both modes.
    if (!fs::is_regular_file(path, ec)) {
        if (!mustExist) return std::nullopt;
        throw AssetError(file, "", "no such file");
    }
    nlohmann::json json = ReadJsonFile(path, file);
    if (!json.is_object()) throw AssetError(file, "", "expected an object, got " + DescribeJson(json));
    return json;
}

// The caller must have found the id unloaded and must run this inside Transaction, which removes
// the entry registered below if a field fails.
const Asset* AssetDatabase::LoadAsset(std::string_view id, bool mustExist) {
    std::string file = AssetFileName(id);
    std::optional<nlohmann::json> read = ReadDataObject("defs", id, file, mustExist);
    if (!read) return nullptr;
    nlohmann::json& json = *read;
    auto type = json.find("type");
    if (type == json.end() || !type->is_string())
        throw AssetError(file, "type",
                         "expected the asset's type name, got " +
                             (type == json.end() ? std::string("nothing") : DescribeJson(*type)));
    // A reference into the parsed JSON, which stays alive until the function returns.
    const std::string& typeName = type->get_ref<const std::string&>();
    std::unique_ptr<Asset> asset = assetTypes.Create(typeName);
    if (!asset)
        throw AssetError(
            file, "type",
            fmt::format("unknown asset type \"{}\" (known: {})", typeName, assetTypes.TypeList()));
    asset->id = std::string(id);
    // Stays valid after the move, since the map owns the asset through a pointer and does not
    // relocate it.
    Asset* raw = asset.get();
    // Registered before its fields are read, so that a reference back to it (a cycle) resolves.
    assets.emplace(std::string(id), std::move(asset));
    loadedInTransaction.push_back({false, std::string(id)});

    JsonFieldReader reader(file, this, false);
    reader.KeepIdsIn(&idUses);
    // Names this file as the referrer for NoteReference. It has to be popped on failure too: in
    // LoadAll, A goes on reading after its reference B fails, and with B's key still on top, A's
    // next reference would be recorded as B's.
    reading.push_back(FileKey(false, id));
    try {
        reader.ReadFields(json, *raw, "", {"type"});
    } catch (...) {
        reading.pop_back();
        throw;
    }
    reading.pop_back();
    return raw;
}

// ---- templates

const ObjectTemplate* AssetDatabase::FindLoadedTemplate(std::string_view id) const {
    auto it = templates.find(id);
    return it == templates.end() ? nullptr : it->second.get();
}

const ObjectTemplate& AssetDatabase::GetTemplate(std::string_view id) {
    if (const ObjectTemplate* loaded = FindLoadedTemplate(id)) return *loaded;
    return *Transaction([&] { return LoadTemplate(id, true); });
}

const ObjectTemplate* AssetDatabase::FindTemplate(std::string_view id) {
    NoteReference(FileKey(true, id));
    if (const ObjectTemplate* loaded = FindLoadedTemplate(id)) return loaded;
    if (!keptErrors) return Transaction([&] { return LoadTemplate(id, false); });
    try {
        return Transaction([&] { return LoadTemplate(id, false); });
    } catch (const AssetError& e) {
        keptErrors->push_back(e);
        failedFiles.insert(FileKey(true, id));
        return FindLoadedTemplate(id);
    }
}

// Undoes LoadTemplate. The root handle is empty when the load failed before the root object was
// created, and then there is just the entry to erase. The flush comes here, before the rollback
// moves on to older definitions that the prototype's components may point at.
void AssetDatabase::DropTemplate(const std::string& id) {
    auto it = templates.find(id);
    if (it == templates.end()) return;
    if (SceneObject* root = it->second->root.Get()) {
        library->Destroy(root);
        library->FlushDestroyed();
    }
    templates.erase(it);
}

namespace {

// The keys of a template node other than its components and children.
struct NodeHeader {
    // Both callers put a default here before reading the node: the last segment of the id for the
    // root, "Object" for a child.
    std::string name;
    // Empty means that the node names no layer; Fill then leaves the object's layer as it was
    // created.
    std::string layer;
    std::string tag;
    bool active = true;
    Vector3 position;
    Quaternion rotation;
    Vector3 scale = Vector3::One();

    void VisitFields(FieldVisitor& v) {
        v.Field("name", name);
        v.Field("layer", layer);
        v.Field("tag", tag);
        v.Field("active", active);
        v.Field("position", position);
        v.Field("rotation", rotation);
        v.Field("scale", scale);
    }
};

// The root is level 0.
constexpr int kMaxTemplateDepth = 32;

// Avoids a leading dot at the root: an empty path with "layer" gives "layer", while "children[2]"
// gives "children[2].layer".
std::string Join(const std::string& path, std::string_view key) {
    return path.empty() ? std::string(key) : path + "." + std::string(key);
}

// Works in two passes that share one reader: BuildRoot creates the objects and components while
// the reader gathers references, then ResolveReferences binds them. The second pass must wait for
// the first, because a reference may name an object that comes later in the file. The library,
// registry and reader are borrowed and must outlive the builder.
class TemplateBuilder {
public:
    TemplateBuilder(Scene& library, const ComponentRegistry& types, JsonFieldReader& reader, std::string file)
        : library(library), types(types), reader(reader), file(std::move(file)) {}

    // Builds the node and everything below it. The root is created switched off and reported
    // through `root` as soon as it exists, so that a failure further down can remove it.
    void BuildRoot(const nlohmann::json& node, std::string_view defaultName, NodeHeader& header,
                   SceneObject*& root) {
        header.name = std::string(defaultName);
        reader.Read(node, header, "", {"components", "children"});
        // Created inactive whatever the node says. The authored flag remains in the header, from
        // which LoadTemplate copies it to activeSelf.
        root = library.CreateObject(header.name, nullptr, false);
        std::string path;
        Fill(node, *root, header, path, 0);
    }

    // A target is a path from the template's root, not from the object holding the field, with an
    // optional component type after the last colon. "gun:Muzzle" gives the path "gun" and the type
    // "Muzzle", and ".:Muzzle" looks on the root itself. An empty path, as in ":Muzzle", is an
    // error rather than the root.
    void ResolveReferences(SceneObject& root) {
        for (PendingReference& ref : reader.PendingReferences()) {
            std::string_view target = ref.target;
            std::string_view objectPath = target, typeName;
            if (size_t colon = target.rfind(':'); colon != std::string_view::npos) {
                objectPath = target.substr(0, colon);
                typeName = target.substr(colon + 1);
            }
            if (ref.object && !typeName.empty())
                throw AssetError(
                    file, ref.field,
                    fmt::format("\"{}\": an object reference is a path without a component type", target));
            SceneObject* object =
                objectPath == "." ? &root : (objectPath.empty() ? nullptr : root.Find(objectPath));
            if (!object)
                throw AssetError(file, ref.field,
                                 fmt::format("no object at path \"{}\" in the template", objectPath));
            if (ref.object) {
                *ref.object = object->Handle();
                continue;
            }
            // Without a type after the colon, the first component that the slot accepts is taken.
            if (!BindComponent(ref.component, *object, typeName)) {
                std::string wanted = typeName.empty()
                                         ? std::string(ref.component.typeName)
                                         : fmt::format("{} that is a {}", typeName, ref.component.typeName);
                throw AssetError(file, ref.field,
                                 fmt::format("object \"{}\" has no component {}", objectPath, wanted));
            }
        }
    }

private:
    // `path` names the node in messages ("children[2].children[0]"); it is one buffer for the whole
    // walk, grown by each level and given back, so that names cost the depth, not its square.
    void Fill(const nlohmann::json& node, SceneObject& object, const NodeHeader& header, std::string& path,
              int depth) {
        object.GetTransform().SetLocalPositionAndRotation(header.position, header.rotation);
        object.GetTransform().SetLocalScale(header.scale);
        if (!header.layer.empty()) object.SetLayer(LayerIndex(header.layer, Join(path, "layer")));
        object.SetTag(header.tag);

        if (auto components = node.find("components"); components != node.end()) {
            std::string at = Join(path, "components");
            if (!components->is_array())
                throw AssetError(file, at, "expected a list of components, got " + DescribeJson(*components));
            if (components->size() > kMaxComponentsPerObject)
                throw AssetError(file, at,
                                 fmt::format("{} components, more than the {} an object may have",
                                             components->size(), kMaxComponentsPerObject));
            for (size_t i = 0; i < components->size(); ++i)
                AddComponent((*components)[i], object, fmt::format("{}[{}]", at, i));
        }
        auto children = node.find("children");
        if (children == node.end()) return;
        // Remembered so that the caller gets its path back unchanged. From an empty path the
        // buffer becomes "children", then "children[0]"; the nested call may extend that to
        // "children[0].children" and cuts it back before returning. Resizing to listLength, 8
        // here, then makes room for "[1]".
        const size_t length = path.size();
        path += path.empty() ? "children" : ".children";
        if (!children->is_array())
            throw AssetError(file, path, "expected a list of objects, got " + DescribeJson(*children));
        if (children->size() > kMaxChildrenPerObject)
            throw AssetError(file, path,
                             fmt::format("{} children, more than the {} an object may have", children->size(),
                                         kMaxChildrenPerObject));
        // Every pass over an object tree (activation, lookups, destruction) walks it level by
        // level: a tree deeper than any scene needs is refused here rather than at the first walk.
        if (!children->empty() && depth + 1 >= kMaxTemplateDepth)
            throw AssetError(file, path,
                             fmt::format("objects nested deeper than {} levels", kMaxTemplateDepth));
        const size_t listLength = path.size();
        for (size_t i = 0; i < children->size(); ++i) {
            path.resize(listLength);
            path += fmt::format("[{}]", i);
            NodeHeader childHeader;
            childHeader.name = "Object";
            // Read before the object exists, because CreateObject needs the name and the active
            // flag.
            reader.Read((*children)[i], childHeader, path, {"components", "children"});
            SceneObject* child = library.CreateObject(childHeader.name, &object, childHeader.active);
            // With the root at depth 0 and a limit of 32, the deepest allowed object is at depth
            // 31. Its "children" may be an empty list, but one entry there would make depth + 1
            // equal 32 and is refused.
            Fill((*children)[i], *child, childHeader, path, depth + 1);
        }
        path.resize(length);
    }

    // Tries components in their order on the object. A given type name must match exactly, and the
    // slot must accept the component as well, so a matching name of an unsuitable type still
    // fails.
    static bool BindComponent(const ComponentSlot& slot, SceneObject& object, std::string_view typeName) {
        for (size_t i = 0; i < object.ComponentCount(); ++i) {
            Component* c = object.GetComponentAt(i);
            if (!typeName.empty() && typeName != c->TypeName()) continue;
            if (slot.Set(c)) return true;
        }
        return false;
    }

    // A negative index from the scene means the name is unknown. The rest of the function gathers
    // the named layers for the message, skipping unnamed ones.
    int LayerIndex(const std::string& name, const std::string& at) const {
        int index = library.LayerIndex(name);
        if (index >= 0) return index;
        std::string known;
        for (int i = 0; i < 32; ++i) {
            std::string_view n = library.LayerName(i);
            if (n.empty()) continue;
            if (!known.empty()) known += ", ";
            known += n;
        }
        if (known.empty())
            throw AssetError(file, at, fmt::format("unknown layer \"{}\" (no layer names are set)", name));
        throw AssetError(file, at, fmt::format("unknown layer \"{}\" (known: {})", name, known));
    }

    void AddComponent(const nlohmann::json& node, SceneObject& object, const std::string& at) {
        if (!node.is_object())
            throw AssetError(file, at, "expected a component object, got " + DescribeJson(node));
        auto type = node.find("type");
        if (type == node.end() || !type->is_string())
            throw AssetError(file, Join(at, "type"),
                             "expected the component's type name, got " +
                                 (type == node.end() ? std::string("nothing") : DescribeJson(*type)));
        const std::string& typeName = type->get_ref<const std::string&>();
        // Owned here until it is attached, so an exception while its fields are read frees it.
        std::unique_ptr<Component> component = types.Create(typeName);
        if (!component)
            throw AssetError(
                file, Join(at, "type"),
                fmt::format("unknown component type \"{}\" (known: {})", typeName, types.TypeList()));
        bool enabled = true;
        if (auto e = node.find("enabled"); e != node.end()) {
            if (!e->is_boolean())
                throw AssetError(file, Join(at, "enabled"),
                                 "expected true or false, got " + DescribeJson(*e));
            enabled = e->get<bool>();
        }
        // Fields are read before the component is attached; the references among them wait for the
        // whole tree.
        reader.ReadFields(node, *component, at, {"type", "enabled"});
        // Moves the pointer and not the component, so pending references to its fields remain
        // valid for ResolveReferences.
        Component* attached = object.AddComponent(std::move(component));
        if (!enabled) attached->SetEnabled(false);
    }

    Scene& library;
    const ComponentRegistry& types;
    JsonFieldReader& reader;
    std::string file;
};

} // namespace

// Follows the same steps as LoadAsset, with the same need for an enclosing Transaction, but also
// builds an object tree in the library scene. That tree is not owned by the map entry, so a
// rollback has to go through DropTemplate rather than erase the entry directly.
const ObjectTemplate* AssetDatabase::LoadTemplate(std::string_view id, bool mustExist) {
    std::string file = TemplateFileName(id);
    std::optional<nlohmann::json> read = ReadDataObject("templates", id, file, mustExist);
    if (!read) return nullptr;
    nlohmann::json& json = *read;

    auto owned = std::make_unique<ObjectTemplate>();
    ObjectTemplate* tmpl = owned.get();
    tmpl->id = std::string(id);
    tmpl->file = file;
    // Registered before it is built, so that a template referring to itself (an enemy that splits
    // into copies of itself) resolves.
    templates.emplace(std::string(id), std::move(owned));
    loadedInTransaction.push_back({true, std::string(id)});

    JsonFieldReader reader(file, this, true);
    reader.KeepIdsIn(&idUses);
    TemplateBuilder builder(*library, componentTypes, reader, file);
    NodeHeader header;
    SceneObject* root = nullptr;
    size_t slash = id.rfind('/');
    // The default name of the root: "enemies/runner" gives "runner", and an id without a slash is
    // used whole.
    std::string_view stem = slash == std::string_view::npos ? id : id.substr(slash + 1);
    reading.push_back(FileKey(true, id));
    try {
        builder.BuildRoot(json, stem, header, root);
        builder.ResolveReferences(*root);
    } catch (...) {
        reading.pop_back();
        if (root) tmpl->root = root->Handle(); // so that the rollback removes the partial tree
        throw;
    }
    reading.pop_back();
    // Set after the build succeeds, so a template reached through a reference back to it during
    // its own load has no root, name or active flag yet. Code that runs during a load may keep the
    // pointer but must not read these.
    tmpl->root = root->Handle();
    tmpl->name = header.name;
    tmpl->activeSelf = header.active;
    return tmpl;
}

std::vector<AssetError> AssetDatabase::LoadAll() {
    std::vector<AssetError> errors;
    keptErrors = &errors;
    failedFiles.clear();
    // Clears keptErrors on any way out, including an exception other than AssetError, because it
    // points at a local vector.
    struct Reset {
        std::vector<AssetError>*& kept;
        ~Reset() { kept = nullptr; }
    } reset{keptErrors};
    for (bool isTemplate : {false, true}) {
        const char* folder = isTemplate ? "templates" : "defs";
        fs::path root = dataDir / folder;
        std::error_code ec;
        // A missing folder is not an error; its kind simply has nothing to load.
        if (!fs::is_directory(root, ec)) continue;
        std::vector<std::string> ids;
        fs::recursive_directory_iterator it(root, ec), end;
        for (; !ec && it != end; it.increment(ec)) {
            // Separate from ec, so that an entry whose type cannot be read is skipped without
            // ending the listing.
            std::error_code typeError;
            if (!it->is_regular_file(typeError) || it->path().extension() != ".json") continue;
            fs::path rel = it->path().lexically_relative(root);
            // Removes just the last extension: "levels/world1.json" becomes "levels/world1" and
            // "a.b.json" becomes "a.b". A file name that is not a valid id is still listed, and
            // its load then reports the fault.
            rel.replace_extension();
            ids.push_back(rel.generic_string());
        }
        // A listing that breaks off is reported, and the ids found before that are still loaded.
        if (ec)
            errors.emplace_back((dataDir / folder).generic_string(), "", "cannot be listed: " + ec.message());
        // Directory order is unspecified; sorting makes the load order, and with it the order of
        // the errors, repeatable.
        std::sort(ids.begin(), ids.end());
        for (const std::string& id : ids) {
            // A file already loaded as the reference of an earlier one returns at once from the
            // map.
            try {
                if (isTemplate)
                    GetTemplate(id);
                else
                    GetAsset(id);
            } catch (const AssetError& e) {
                // The error may be in the list already. If "a" refers to a bad "b" and then fails
                // on its own account, the rollback drops both; "b" is tried again on its turn and
                // throws again, but its key in failedFiles keeps this from adding a second copy.
                if (!failedFiles.contains(FileKey(isTemplate, id))) errors.push_back(e);
                failedFiles.insert(FileKey(isTemplate, id));
            }
        }
    }
    return errors;
}

} // namespace Engine
