#pragma once
// The texts of the current language: Localize(key) and LocalizeFormat(key, args...). At wake-up it
// picks the device's language when `autoSetLang`, falling back to the first locale; texts that show a
// key (LocalizedText) refresh on OnLangChanged. Wire `localesList` before the manager wakes (pass it
// to the constructor, or add the manager to an inactive object).
#include "toolkit/features/UniqueInstance.h"
#include "toolkit/localization/LocaleDef.h"
#include "toolkit/localization/LocalizationUtils.h"
#include "toolkit/localization/SystemLanguage.h"

#include "engine/core/Event.h"
#include "engine/scene/Fields.h"

#include <fmt/format.h>

#include <array>
#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace Toolkit {

class LocalizationManager : public UniqueInstance<LocalizationManager> {
    WAVECITY_COMPONENT(LocalizationManager)
public:
    LocalizationManager() = default;
    explicit LocalizationManager(const LocalesList* localesList, bool autoSetLang = true)
        : localesList(localesList), autoSetLang(autoSetLang) {}

    const LocalesList* localesList = nullptr; // not owned; outlives the manager
    bool autoSetLang = true;
    bool showDebug = false;
    // Where "the device's language" comes from (the environment; tests put their own).
    std::function<SystemLanguage()> deviceLanguage = DeviceSystemLanguage;
    // Raised after every language choice.
    Engine::Event<> OnLangChanged;

    void VisitFields(Engine::FieldVisitor& v) override {
        v.Field("autoSetLang", autoSetLang);
        v.Field("showDebug", showDebug);
    }

    // The locale in use; null before a language was chosen or when there is no locale.
    const LocaleDef* CurrentLocale() const { return currentLocale; }

    std::string Localize(std::string_view key) const {
        return LocalizationUtils::Localize(currentLocale, key);
    }
    // The key's text with {0}, {1}, ... filled by the arguments, each written as fmt's "{}" writes it.
    // A text that does not fit the arguments is logged and returned unfilled.
    template <typename... Args>
    std::string LocalizeFormat(std::string_view key, const Args&... args) const {
        const std::array<std::string, sizeof...(Args)> texts{fmt::format("{}", args)...};
        return LocalizeFormatArgs(key, texts);
    }
    std::string LocalizeFormatArgs(std::string_view key, std::span<const std::string> args) const;

    // Chooses the locale of `lang` (Undetermined: of the device's language), else the first one.
    void SetLanguage(SystemLanguage lang);
    // Makes `locale` current as it is (an authoring aid).
    void TestLocale(const LocaleDef* locale);

protected:
    void AwakeInstance() override;

private:
    const LocaleDef* currentLocale = nullptr;
};

} // namespace Toolkit
