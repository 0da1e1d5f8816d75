/*
 * Derives a buff's display name from its asset id and exposes its authored fields. AssetName drops
 * the folders, LocalizationKey builds the key, and GetLocalizedName looks it up.
 */
#include "stats/BuffDef.h"

#include "toolkit/localization/LocalizationManager.h"
#include "toolkit/localization/LocalizationUtils.h"

namespace Wavecity {

std::string BuffDef::AssetName() const {
    const std::string& id = Id();
    const size_t slash = id.rfind('/');
    return slash == std::string::npos ? id : id.substr(slash + 1);
}

std::string BuffDef::LocalizationKey(std::string_view name) {
    std::string key = "buff_";
    // Lowers only A to Z, whatever the locale, and copies other bytes unchanged: "Speed" gives
    // "buff_speed".
    for (char c : name)
        key.push_back(c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c);
    return key;
}

std::string BuffDef::GetLocalizedName(std::string_view name) {
    const std::string key = LocalizationKey(name);
    // Without a manager instance, the lookup goes through the utility with a null manager.
    if (Toolkit::LocalizationManager* loc = Toolkit::LocalizationManager::Instance())
        return loc->Localize(key);
    return Toolkit::LocalizationUtils::Localize(nullptr, key);
}

std::string BuffDef::GetLocalizedName() const {
    return GetLocalizedName(AssetName());
}

void BuffDef::VisitFields(Engine::FieldVisitor& v) {
    v.Field("unlockAfterLevel", unlockAfterLevel);
    v.Field("duration", duration);
    v.Field("buffType", type);
    v.Field("value", value);
    v.Field("pickupPrefab", pickupPrefab);
    v.Field("lootRandomWeight", lootRandomWeight, Engine::FieldRule::AtLeast(0));
}

} // namespace Wavecity
