#pragma once
// The languages a locale can serve, with their English names and ISO 639 codes, and the device's
// language read from the environment (engine/platform/DeviceLanguage).
#include <cstdint>
#include <string>
#include <string_view>

namespace Toolkit {

enum class SystemLanguage : int32_t {
    Arabic = 0,
    Bengali = 1,
    Bulgarian = 2,
    Catalan = 3,
    ChineseSimplified = 4,
    ChineseTraditional = 5,
    Croatian = 6,
    Czech = 7,
    Danish = 8,
    Dutch = 9,
    English = 10,
    Estonian = 11,
    Filipino = 12,
    Finnish = 13,
    French = 14,
    German = 15,
    Greek = 16,
    Hebrew = 17,
    Hindi = 18,
    Hungarian = 19,
    Icelandic = 20,
    Indonesian = 21,
    Italian = 22,
    Japanese = 23,
    Korean = 24,
    Latvian = 25,
    Lithuanian = 26,
    Malay = 27,
    Norwegian = 28,
    Persian = 29,
    Polish = 30,
    Portuguese = 31,
    Romanian = 32,
    Russian = 33,
    Serbian = 34,
    Slovak = 35,
    Slovenian = 36,
    Spanish = 37,
    Swedish = 38,
    Thai = 39,
    Turkish = 40,
    Ukrainian = 41,
    Vietnamese = 42,
    // No language could be determined; asking for it means "the device's language".
    Undetermined = 43,
};

// "French"; "Undetermined" for a value outside the list.
std::string_view LanguageName(SystemLanguage language);
// False when `name` names no language.
bool LanguageFromName(std::string_view name, SystemLanguage& out);
// "fr"; empty for Undetermined.
std::string_view LanguageCode(SystemLanguage language);
// The language of an ISO 639 code ("fr", "nb", "fil", "iw"); Undetermined for an unknown code.
SystemLanguage LanguageFromCode(std::string_view code);
// The language the device's environment asks for.
SystemLanguage DeviceSystemLanguage();

} // namespace Toolkit
