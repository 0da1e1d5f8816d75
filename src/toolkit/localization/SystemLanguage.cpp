/*
 * Translates between languages, their English names and their codes by searching one constant
 * table, with a second table for alternative codes. Names and codes are matched exactly, including
 * case. Undetermined has no row, so each function deals with it apart from the table. The device's
 * language goes through the same code lookup as the codes in locale files.
 */
#include "toolkit/localization/SystemLanguage.h"

#include "engine/platform/DeviceLanguage.h"

namespace Toolkit {

namespace {

struct LanguageInfo {
    SystemLanguage language;
    std::string_view name;
    std::string_view code;
};

using enum SystemLanguage;

// Rows are found by their contents, not their position, so their order need not follow the enum. A
// new language needs a row here as well as an enum value, or its name reads as "Undetermined".
constexpr LanguageInfo languages[] = {
    {Arabic, "Arabic", "ar"},
    {Bengali, "Bengali", "bn"},
    {Bulgarian, "Bulgarian", "bg"},
    {Catalan, "Catalan", "ca"},
    {ChineseSimplified, "ChineseSimplified", "zh"},
    {ChineseTraditional, "ChineseTraditional", "zh-Hant"},
    {Croatian, "Croatian", "hr"},
    {Czech, "Czech", "cs"},
    {Danish, "Danish", "da"},
    {Dutch, "Dutch", "nl"},
    {English, "English", "en"},
    {Estonian, "Estonian", "et"},
    {Filipino, "Filipino", "fil"},
    {Finnish, "Finnish", "fi"},
    {French, "French", "fr"},
    {German, "German", "de"},
    {Greek, "Greek", "el"},
    {Hebrew, "Hebrew", "he"},
    {Hindi, "Hindi", "hi"},
    {Hungarian, "Hungarian", "hu"},
    {Icelandic, "Icelandic", "is"},
    {Indonesian, "Indonesian", "id"},
    {Italian, "Italian", "it"},
    {Japanese, "Japanese", "ja"},
    {Korean, "Korean", "ko"},
    {Latvian, "Latvian", "lv"},
    {Lithuanian, "Lithuanian", "lt"},
    {Malay, "Malay", "ms"},
    {Norwegian, "Norwegian", "no"},
    {Persian, "Persian", "fa"},
    {Polish, "Polish", "pl"},
    {Portuguese, "Portuguese", "pt"},
    {Romanian, "Romanian", "ro"},
    {Russian, "Russian", "ru"},
    {Serbian, "Serbian", "sr"},
    {Slovak, "Slovak", "sk"},
    {Slovenian, "Slovenian", "sl"},
    {Spanish, "Spanish", "es"},
    {Swedish, "Swedish", "sv"},
    {Thai, "Thai", "th"},
    {Turkish, "Turkish", "tr"},
    {Ukrainian, "Ukrainian", "uk"},
    {Vietnamese, "Vietnamese", "vi"},
};

// Other codes in use for the same languages: Norwegian's two written forms, the older codes of
// Hebrew and Indonesian, and Tagalog for Filipino.
struct Alias {
    std::string_view code;
    SystemLanguage language;
};
// These codes are only read, not given out: "nb" leads to Norwegian, but LanguageCode(Norwegian)
// answers "no".
constexpr Alias aliases[] = {
    {"nb", Norwegian}, {"nn", Norwegian}, {"iw", Hebrew}, {"in", Indonesian}, {"tl", Filipino}};

// Null for Undetermined and for a number outside the enum, which callers must check.
const LanguageInfo* Find(SystemLanguage language) {
    for (const LanguageInfo& info : languages)
        if (info.language == language) return &info;
    return nullptr;
}

} // namespace

std::string_view LanguageName(SystemLanguage language) {
    const LanguageInfo* info = Find(language);
    return info ? info->name : "Undetermined";
}

bool LanguageFromName(std::string_view name, SystemLanguage& out) {
    // Accepted by hand because the table lacks it, so that what LanguageName returns for
    // Undetermined can be read back.
    if (name == "Undetermined") {
        out = Undetermined;
        return true;
    }
    for (const LanguageInfo& info : languages)
        if (info.name == name) {
            out = info.language;
            return true;
        }
    // `out` is left as it was when nothing matches.
    return false;
}

std::string_view LanguageCode(SystemLanguage language) {
    // The view points at a string literal, so it stays valid after the call.
    const LanguageInfo* info = Find(language);
    return info ? info->code : std::string_view();
}

// Main codes are tried before aliases. Nothing is trimmed here: "zh-Hant" matches its own row,
// while "fr-CA" matches none and gives Undetermined.
SystemLanguage LanguageFromCode(std::string_view code) {
    for (const LanguageInfo& info : languages)
        if (info.code == code) return info.language;
    for (const Alias& alias : aliases)
        if (alias.code == code) return alias.language;
    return Undetermined;
}

SystemLanguage DeviceSystemLanguage() {
    return LanguageFromCode(Engine::DeviceLanguage::Code());
}

} // namespace Toolkit
