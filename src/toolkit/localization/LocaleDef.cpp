/*
 * Loads the localization folder into memory. LocalesList::LoadFolder() reads the list of codes
 * and, for each one, loads the main file with LocaleDef::LoadFile(), finds the part files beside
 * it, loads those through the same function and lets AddPart() merge their keys. A failed check
 * throws AssetError with the file's display name and the field, so one bad file ends the whole
 * load and no partial list is returned.
 */
#include "toolkit/localization/LocaleDef.h"

#include "toolkit/localization/LocalizationManager.h"

#include "engine/assets/AssetError.h"
#include "engine/assets/JsonFile.h"

#include <fmt/format.h>

#include <algorithm>

namespace Toolkit {

using Engine::AssetError;
using Json = nlohmann::json;

namespace {

// Null for an absent member, which lets callers treat a missing optional member differently from
// one of the wrong type.
const Json* Member(const Json& root, const char* name) {
    auto it = root.find(name);
    return it == root.end() ? nullptr : &*it;
}

// Lays the keys of a locale's part file (fr.shop.json) over the locale; a key may be defined once.
void AddPart(LocaleDef& locale, const LocaleDef& part, const std::string& partName) {
    // Only the code is compared; the part's own `language` is not used. LoadFile() still checks
    // it, so a part whose code is unknown must name its language too.
    if (part.languageCode != locale.languageCode)
        throw AssetError(partName, "languageCode",
                         "expected \"" + locale.languageCode + "\", the code of the locale it adds to");
    for (const auto& [key, text] : part.keys) {
        // emplace leaves an existing text untouched and reports false, so a duplicate is an error
        // whether it comes from the main file or from an earlier part.
        if (!locale.keys.emplace(key, text).second)
            throw AssetError(partName, "keys." + key, "is already defined for this locale");
    }
}

// The part files of a locale, in name order: <code>.<part>.json beside <code>.json.
std::vector<std::filesystem::path> PartFiles(const std::filesystem::path& folder, const std::string& code) {
    std::vector<std::filesystem::path> parts;
    const std::string prefix = code + ".";
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        // The 5 is the length of ".json". For "fr" a name needs more than 8 characters: "fr.json"
        // (7) and "fr..json" (8) are left out, "fr.shop.json" (12) is taken. The dot in the prefix
        // keeps out "fra.shop.json".
        if (entry.is_regular_file() && name.size() > prefix.size() + 5 && name.starts_with(prefix) &&
            name.ends_with(".json") && name != code + ".json")
            parts.push_back(entry.path());
    }
    // Directory iteration has no fixed order; sorting makes a duplicate key be reported against
    // the same part each time.
    std::sort(parts.begin(), parts.end());
    return parts;
}

} // namespace

void LocaleDef::Test() const {
    // Does nothing when there is no manager instance.
    if (LocalizationManager* manager = LocalizationManager::Instance()) manager->TestLocale(this);
}

LocaleDef LocaleDef::LoadFile(const std::filesystem::path& path, const std::string& displayName) {
    const Json root = Engine::ReadJsonFile(path, displayName);
    if (!root.is_object())
        throw AssetError(displayName, "", "expected an object, got " + Engine::DescribeJson(root));
    LocaleDef locale;
    const Json* code = Member(root, "languageCode");
    if (!code || !code->is_string())
        throw AssetError(displayName, "languageCode", "expected a language code such as \"fr\"");
    locale.languageCode = code->get<std::string>();

    // A given `language` wins, and the code may then be one the language table lacks. A wrong name
    // is an error and does not fall back to the code.
    if (const Json* language = Member(root, "language")) {
        if (!language->is_string() || !LanguageFromName(language->get<std::string>(), locale.language))
            throw AssetError(displayName, "language",
                             "expected the English name of a language, got " +
                                 Engine::DescribeJson(*language));
    } else {
        locale.language = LanguageFromCode(locale.languageCode);
        if (locale.language == SystemLanguage::Undetermined)
            throw AssetError(displayName, "languageCode",
                             "unknown language code \"" + locale.languageCode +
                                 "\"; name the language in \"language\"");
    }

    const Json* keys = Member(root, "keys");
    if (!keys || !keys->is_object())
        throw AssetError(displayName, "keys", "expected an object of key -> text");
    for (const auto& [key, text] : keys->items()) {
        if (!text.is_string())
            throw AssetError(displayName, "keys." + key,
                             "expected a text, got " + Engine::DescribeJson(text));
        // The size is in bytes, not characters, so an accented letter in UTF-8 counts as two or
        // more; a text exactly at the limit passes.
        if (text.get_ref<const std::string&>().size() > Engine::kMaxAuthoredTextBytes)
            throw AssetError(displayName, "keys." + key,
                             "is a text longer than the " + std::to_string(Engine::kMaxAuthoredTextBytes) +
                                 " bytes a text may have");
        locale.keys.emplace(key, text.get<std::string>());
    }
    return locale;
}

LocalesList LocalesList::LoadFolder(const std::filesystem::path& folder, const std::string& displayFolder) {
    const std::string listName = displayFolder + "/locales.json";
    const Json root = Engine::ReadJsonFile(folder / "locales.json", listName);
    const Json* codes = root.is_object() ? Member(root, "locales") : nullptr;
    if (!codes || !codes->is_array())
        throw AssetError(listName, "locales", "expected a list of locale codes, the default first");
    LocalesList list;
    // An empty array passes the check above and gives an empty list.
    for (size_t i = 0; i < codes->size(); ++i) {
        const Json& code = (*codes)[i];
        const std::string field = fmt::format("locales[{}]", i);
        if (!code.is_string() || code.get<std::string>().empty())
            throw AssetError(listName, field, "expected a locale code, got " + Engine::DescribeJson(code));
        const std::string file = code.get<std::string>() + ".json";
        LocaleDef locale = LocaleDef::LoadFile(folder / file, displayFolder + "/" + file);
        for (const std::filesystem::path& part : PartFiles(folder, code.get<std::string>())) {
            const std::string partName = displayFolder + "/" + part.filename().string();
            AddPart(locale, LocaleDef::LoadFile(part, partName), partName);
        }
        // Appended in the order of locales.json, which keeps the default first.
        list.locales.push_back(std::move(locale));
    }
    return list;
}

} // namespace Toolkit
