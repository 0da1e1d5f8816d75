/*
 * Loads the feature and cohort definitions from JSON through one shared template, and looks
 * features up by id. The template needs only a default-constructible type with VisitFields.
 */
#include "toolkit/features/ABFeaturesDef.h"

#include "engine/assets/JsonFieldReader.h"
#include "engine/assets/JsonFile.h"

namespace Toolkit {

namespace {

template <typename Def>
Def LoadDef(const std::filesystem::path& path, const std::string& displayName) {
    const nlohmann::json json = Engine::ReadJsonFile(path, displayName);
    Def def;
    Engine::JsonFieldReader reader(displayName, nullptr, false);
    reader.ReadFields(json, def, "");
    return def;
}

} // namespace

// Scans in file order, so a repeated id is decided by its first entry. The pointer leads into the
// vector and holds only while features is unchanged.
const ABFeature* ABFeaturesDef::Find(std::string_view id) const {
    for (const ABFeature& feature : features)
        if (feature.id == id) return &feature;
    return nullptr;
}

ABFeaturesDef ABFeaturesDef::LoadFile(const std::filesystem::path& path, const std::string& displayName) {
    return LoadDef<ABFeaturesDef>(path, displayName);
}

ABCohortsDef ABCohortsDef::LoadFile(const std::filesystem::path& path, const std::string& displayName) {
    return LoadDef<ABCohortsDef>(path, displayName);
}

} // namespace Toolkit
