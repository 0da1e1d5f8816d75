/*
 * Reduces a locale string to a lower-case language code, falling back to English. Code() gives
 * FromLocale the first non-empty variable and stops there: if that value is no language code the
 * answer is "en", and the remaining variables are not tried.
 */
#include "engine/platform/DeviceLanguage.h"

#include <cstdlib>

namespace Engine::DeviceLanguage {

namespace {

constexpr std::string_view kDefault = "en";

bool IsAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

} // namespace

std::string FromLocale(std::string_view locale) {
    // A GNU LANGUAGE list ("de:en") names the preferred language first.
    locale = locale.substr(0, locale.find(':'));
    // language[_territory][.codeset][@modifier], and the BCP 47 form language-region.
    std::string_view language = locale.substr(0, locale.find_first_of("_.@-"));
    if (language == "C" || language == "POSIX") return std::string(kDefault);
    // Also catches an empty piece, as from ":en" or "_FR", so the result is never empty.
    if (language.size() < 2 || language.size() > 3) return std::string(kDefault);
    std::string code;
    for (char c : language) {
        if (!IsAsciiLetter(c)) return std::string(kDefault);
        // Setting this bit turns 'F' (0x46) into 'f' (0x66) and leaves small letters alone; it
        // holds only for letters, hence the check before it.
        code += char(c | 0x20); // lower case
    }
    return code;
}

std::string Code() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG", "LANGUAGE"}) {
        const char* value = std::getenv(name);
        if (value && *value) return FromLocale(value);
    }
    return std::string(kDefault);
}

std::string EnglishName(std::string_view code) {
    struct Entry {
        std::string_view code, name;
    };
    static constexpr Entry kNames[] = {{"en", "English"}, {"fr", "French"},  {"de", "German"},
                                       {"es", "Spanish"}, {"it", "Italian"}, {"pt", "Portuguese"}};
    // The match is exact, so "FR" is not found and comes back unchanged.
    for (const Entry& e : kNames)
        if (e.code == code) return std::string(e.name);
    return std::string(code);
}

} // namespace Engine::DeviceLanguage
