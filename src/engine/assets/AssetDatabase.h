#pragma once
// The asset database: every authored definition and object template under one data folder, loaded
// on first use (or all at once by LoadAll), one shared instance per id for the life of the database.
//
// Layout of the data folder:
//   defs/<id>.json       a definition asset: {"type": "LevelDef", ...fields}; its id is its path
//                        under defs/ without ".json" ("levels/world1")
//   templates/<id>.json  an object template (see ObjectTemplate.h); id likewise ("enemies/runner")
//
// References between assets are ids; a definition or template that refers to another loads it.
// Cycles are allowed (an instance is registered before its fields are read). A load that fails
// throws AssetError and leaves the database as it was before that load.
//
// Template prototypes live in a storage scene owned by the database (SceneKind::Storage: never
// ticked, its components never wake), each root kept switched off; Instantiate (Instantiate.h)
// copies them into a live scene. Layer names in templates are resolved through the table given to
// SetLayerNames, which must be set before a template naming a layer is loaded.
#include "engine/assets/Asset.h"
#include "engine/assets/AssetError.h"
#include "engine/assets/AssetRegistry.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/JsonFieldReader.h"
#include "engine/assets/ObjectTemplate.h"

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

class ILayerNames;
class Scene;

class AssetDatabase final : private ReferenceResolver {
public:
    explicit AssetDatabase(std::filesystem::path dataDir);
    ~AssetDatabase();
    AssetDatabase(const AssetDatabase&) = delete;
    AssetDatabase& operator=(const AssetDatabase&) = delete;

    AssetRegistry& AssetTypes() { return assetTypes; }
    ComponentRegistry& ComponentTypes() { return componentTypes; }
    // Not owned; must outlive the database's template loads.
    void SetLayerNames(const ILayerNames* names);
    const std::filesystem::path& DataDir() const { return dataDir; }

    // The definition with this id, loaded on first use. Throws AssetError when the file is missing
    // or bad, or (for Get<T>) when the asset is not a T.
    const Asset& GetAsset(std::string_view id);
    template <typename T>
    const T& Get(std::string_view id) {
        const Asset& asset = GetAsset(id);
        if (const T* typed = dynamic_cast<const T*>(&asset)) return *typed;
        throw AssetError(AssetFileName(id), "type",
                         std::string("is ") + std::string(asset.TypeName()) + ", expected " +
                             std::string(T::StaticTypeName()));
    }
    template <typename T>
    AssetRef<T> Ref(std::string_view id) {
        return AssetRef<T>(&Get<T>(id));
    }
    // Null when the asset has not been loaded (no load is attempted).
    const Asset* FindLoaded(std::string_view id) const;

    // The template with this id, loaded on first use. Throws AssetError when missing or bad.
    const ObjectTemplate& GetTemplate(std::string_view id);
    TemplateRef TemplateOf(std::string_view id) { return TemplateRef(&GetTemplate(id)); }
    const ObjectTemplate* FindLoadedTemplate(std::string_view id) const;

    // Loads every definition under defs/ and every template under templates/, in path order, so that
    // a bad file stops the game at start-up rather than in the middle of a run. Every file is tried;
    // returns the error of each file that failed (empty when all loaded). While it runs, a file whose
    // reference fails keeps what its reference read and goes on, so that each fault is reported once,
    // by its own file; a database with errors is for reporting them, not for play.
    std::vector<AssetError> LoadAll();

    // What the loaded files say about each other, for the data check: the ids their text fields
    // name or define (FieldRule::idKind), and which files refer to which (by FileKey).
    const std::vector<IdUse>& IdUses() const { return idUses; }
    const std::map<std::string, std::vector<std::string>, std::less<>>& FileReferences() const {
        return fileReferences;
    }
    // The FileKey of every loaded definition and template, in order.
    std::vector<std::string> LoadedFileKeys() const;
    // "defs/<id>" or "templates/<id>": one name for a file in both id spaces.
    static std::string FileKey(bool isTemplate, std::string_view id);
    size_t LoadedAssetCount() const { return assets.size(); }
    size_t LoadedTemplateCount() const { return templates.size(); }

    // Where the prototypes live. Read them; never tick, change or destroy them.
    const Scene& Library() const { return *library; }

    // The names used in messages for the file of an id.
    std::string AssetFileName(std::string_view id) const;
    std::string TemplateFileName(std::string_view id) const;

private:
    const Asset* FindAsset(std::string_view id) override;
    const ObjectTemplate* FindTemplate(std::string_view id) override;
    bool FailedAndReported(bool isTemplate, std::string_view id) const override;

    // Runs `load` as one transaction: if it throws at the outermost level, everything it loaded is
    // dropped again, so that nothing refers to a half-read instance.
    template <typename F>
    auto Transaction(F&& load) -> decltype(load());
    const Asset* LoadAsset(std::string_view id, bool mustExist);
    // The JSON object in <data>/<folder>/<id>.json; nothing when it is absent and need not exist.
    std::optional<nlohmann::json> ReadDataObject(std::string_view folder, std::string_view id,
                                                 const std::string& file, bool mustExist) const;
    const ObjectTemplate* LoadTemplate(std::string_view id, bool mustExist);
    void DropTemplate(const std::string& id);

    struct Loaded {
        bool isTemplate;
        std::string id;
    };

    std::filesystem::path dataDir;
    AssetRegistry assetTypes;
    ComponentRegistry componentTypes;
    std::unique_ptr<Scene> library;
    std::map<std::string, std::unique_ptr<Asset>, std::less<>> assets;
    std::map<std::string, std::unique_ptr<ObjectTemplate>, std::less<>> templates;
    std::vector<Loaded> loadedInTransaction;
    std::vector<IdUse> idUses;
    std::vector<AssetError>* keptErrors = nullptr;  // set while LoadAll runs
    std::set<std::string, std::less<>> failedFiles; // FileKeys whose errors LoadAll keeps
    // The file being read (FileKey) at each level of nested loads, and what each file referred to.
    std::vector<std::string> reading;
    std::map<std::string, std::vector<std::string>, std::less<>> fileReferences;
    void NoteReference(std::string target);
    int transactionDepth = 0;
};

// Ids are relative paths of letters, digits and "_-." in segments separated by "/"; no segment is
// empty, "." or "..". Returns the reason an id is invalid, or an empty string.
std::string CheckAssetId(std::string_view id);

} // namespace Engine
