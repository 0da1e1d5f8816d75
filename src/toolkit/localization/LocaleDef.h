#pragma once
// The localization tables: one locale per language, a key -> text map each, authored in
// data/localization/ as <code>.json:
//     { "language": "French", "languageCode": "fr", "keys": { "new_item": "Nouvel objet", ... } }
// and listed, default first, in data/localization/locales.json: { "locales": ["en", "fr"] }.
// A locale may be split into parts, <code>.<part>.json beside <code>.json (fr.shop.json), each with
// the same members; their keys join the locale's, and a key may be defined only once.
// Texts may hold the placeholders {0}, {1}, ... of LocalizeFormat.
#include "toolkit/localization/SystemLanguage.h"

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace Toolkit {

struct LocaleDef {
    SystemLanguage language = SystemLanguage::English;
    std::string languageCode;
    std::map<std::string, std::string, std::less<>> keys;

    // Makes this locale current in the game's LocalizationManager (an authoring aid).
    void Test() const;

    // Reads one locale file; throws Engine::AssetError naming the file and field on bad data.
    static LocaleDef LoadFile(const std::filesystem::path& path, const std::string& displayName);
};

struct LocalesList {
    // The first one is the default.
    std::vector<LocaleDef> locales;

    // Reads locales.json in `folder` and every locale it lists. `displayFolder` names the folder in
    // messages ("localization"). Throws Engine::AssetError on bad data.
    static LocalesList LoadFolder(const std::filesystem::path& folder, const std::string& displayFolder);
};

} // namespace Toolkit
