#pragma once
// The device's language, from the locale environment, as a lower-case ISO 639-1 code ("fr").
// The variables are read in the order LC_ALL, LC_MESSAGES, LANG, LANGUAGE; the first one set and
// non-empty decides. The neutral locales "C" and "POSIX", and anything that is not a language code,
// read as English.
#include <string>
#include <string_view>

namespace Engine::DeviceLanguage {

// The language of this process's environment.
std::string Code();
// The language of one locale value: "fr_FR.UTF-8" -> "fr", "pt-BR" -> "pt", "de:en" -> "de",
// "C.UTF-8" -> "en". Three-letter codes without a two-letter form ("fil") are returned as they are.
std::string FromLocale(std::string_view locale);
// English name of a language the game may offer ("fr" -> "French"); the code itself for others.
std::string EnglishName(std::string_view code);

} // namespace Engine::DeviceLanguage
