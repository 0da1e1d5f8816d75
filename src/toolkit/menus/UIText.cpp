/*
 * Looks texts up through the LocalizationManager instance when there is one. With none, both
 * functions fall back to the same lookup with a null first argument, so LocalizeFormat then
 * ignores its arguments.
 */
#include "toolkit/menus/UIText.h"

#include "toolkit/localization/LocalizationManager.h"
#include "toolkit/localization/LocalizationUtils.h"

namespace Toolkit::UIText {

std::string Localize(std::string_view key) {
    if (const LocalizationManager* m = LocalizationManager::Instance()) return m->Localize(key);
    return LocalizationUtils::Localize(nullptr, key);
}

std::string LocalizeFormat(std::string_view key, std::span<const std::string> args) {
    if (const LocalizationManager* m = LocalizationManager::Instance())
        return m->LocalizeFormatArgs(key, args);
    return LocalizationUtils::Localize(nullptr, key);
}

} // namespace Toolkit::UIText
