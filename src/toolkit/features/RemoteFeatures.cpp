/*
 * Turns JSON text into lists of feature ids and a cohort name, and applies such lists to a
 * feature's value. LoadFile hands the file's text to Parse, where an entry of the wrong kind costs
 * only itself, while invalid JSON or a root that is no object leaves the settings at their
 * defaults. CheckOverride asks its source for a record at each call, so a change in what the
 * source gives shows at the next question.
 */
#include "toolkit/features/RemoteFeatures.h"

#include "engine/core/Log.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <iterator>

namespace Toolkit {

using Engine::Log;

namespace {

bool Contains(const std::vector<std::string>& list, std::string_view id) {
    return std::find(list.begin(), list.end(), id) != list.end();
}

// Absent, null and non-list fields all give nullopt, while an empty list gives an empty vector.
// ["A", 3] gives {"A"} and logs the entry at index 1.
std::optional<std::vector<std::string>> ReadIdList(const nlohmann::json& root, const char* field,
                                                   std::string_view file) {
    auto it = root.find(field);
    if (it == root.end() || it->is_null()) return std::nullopt;
    if (!it->is_array()) {
        Log::ErrorIn(file, "{}: expected a list of feature ids, ignored", field);
        return std::nullopt;
    }
    std::vector<std::string> ids;
    for (size_t i = 0; i < it->size(); ++i) {
        const nlohmann::json& id = (*it)[i];
        if (id.is_string())
            ids.push_back(id.get<std::string>());
        else
            Log::ErrorIn(file, "{}[{}]: expected a feature id, ignored", field, i);
    }
    return ids;
}

} // namespace

RemoteSettings RemoteSettings::Parse(std::string_view text, std::string_view displayName) {
    RemoteSettings settings;
    nlohmann::json root;
    try {
        root = nlohmann::json::parse(text);
    } catch (const nlohmann::json::exception& e) {
        Log::ErrorIn(displayName, "remote settings are not valid JSON ({}); none used", e.what());
        return settings;
    }
    if (!root.is_object()) {
        Log::ErrorIn(displayName, "remote settings must be a JSON object; none used");
        return settings;
    }
    settings.features.enableFeatures = ReadIdList(root, "enableFeatures", displayName);
    settings.features.disableFeatures = ReadIdList(root, "disableFeatures", displayName);
    if (auto it = root.find("cohortName"); it != root.end() && !it->is_null()) {
        if (it->is_string())
            settings.cohorts.cohortName = it->get<std::string>();
        else
            Log::ErrorIn(displayName, "cohortName: expected a string, ignored");
    }
    return settings;
}

RemoteSettings RemoteSettings::LoadFile(const std::filesystem::path& path) {
    const std::string displayName = path.string();
    std::error_code error;
    // With the error_code this overload does not throw; when the check itself fails it answers
    // false, and the file counts as missing.
    if (!std::filesystem::exists(path, error)) return {};
    std::ifstream in(path, std::ios::binary);
    std::string text(std::istreambuf_iterator<char>(in), {});
    if (!in.is_open() || in.bad()) {
        Log::ErrorIn(displayName, "remote settings cannot be read; none used");
        return {};
    }
    return Parse(text, displayName);
}

bool RemoteFeaturesOverride::CheckOverride(std::string_view feature, bool currentValue) {
    // One copy serves both lists, so they come from the same record.
    const RemoteFeatures record = source ? source() : RemoteFeatures{};
    if (record.disableFeatures && Contains(*record.disableFeatures, feature)) return false;
    // The enable list only adds: a feature it does not name keeps currentValue instead of being
    // switched off.
    if (record.enableFeatures) return Contains(*record.enableFeatures, feature) || currentValue;
    return currentValue;
}

} // namespace Toolkit
