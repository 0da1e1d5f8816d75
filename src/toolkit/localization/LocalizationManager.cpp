/*
 * Holds the current locale as a pointer into localesList, or to the one given to TestLocale, and
 * raises OnLangChanged after a choice so that listeners can look their texts up again. Lookup and
 * filling are left to LocalizationUtils.
 */
#include "toolkit/localization/LocalizationManager.h"

#include "engine/core/Log.h"

namespace Toolkit {

using Engine::Log;

void LocalizationManager::AwakeInstance() {
    if (autoSetLang) SetLanguage(deviceLanguage ? deviceLanguage() : SystemLanguage::Undetermined);
}

std::string LocalizationManager::LocalizeFormatArgs(std::string_view key,
                                                    std::span<const std::string> args) const {
    std::string text = Localize(key);
    if (std::optional<std::string> filled = LocalizationUtils::FormatComposite(text, args)) return *filled;
    Log::Warning("Locale key {} does not match the required format", key);
    return text;
}

void LocalizationManager::SetLanguage(SystemLanguage lang) {
    // Cleared first, so that with no locales to choose from Localize gives the noLocale text
    // instead of using an old pointer.
    currentLocale = nullptr;
    if (!localesList || localesList->locales.empty()) {
        Log::Error("No locale defined");
        return;
    }
    if (lang == SystemLanguage::Undetermined && deviceLanguage) lang = deviceLanguage();
    // The first match wins when two locales share a language.
    for (const LocaleDef& locale : localesList->locales)
        if (locale.language == lang) {
            currentLocale = &locale;
            break;
        }
    if (!currentLocale) {
        currentLocale = &localesList->locales.front();
        Log::Info("No specific locale found for language{}. Using default : {}", LanguageName(lang),
                  LanguageName(currentLocale->language));
    }
    // Raised after the pointer is set, because listeners call Localize from inside the event.
    OnLangChanged.Raise();
}

void LocalizationManager::TestLocale(const LocaleDef* locale) {
    currentLocale = locale;
    OnLangChanged.Raise();
}

} // namespace Toolkit
