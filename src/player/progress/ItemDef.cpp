/*
 * Answers the questions about an item definition that need more than reading a field, such as its
 * unlock level under the active feature set and its display name. It also lists the fields for the
 * visitor and rejects definitions that could not work in a run.
 */
#include "player/progress/ItemDef.h"

#include "toolkit/features/ABFeatures.h"
#include "toolkit/features/ABFeaturesController.h"
#include "toolkit/localization/LocalizationManager.h"
#include "toolkit/localization/LocalizationUtils.h"

namespace Wavecity {

int32_t ItemDef::GetUnlockLevel() const {
    Toolkit::ABFeaturesController* features = Toolkit::ABFeaturesController::Instance();
    // Without a features controller the normal level applies.
    const bool alt = features && features->IsFeatureActive(Toolkit::ABFeatures::ALT_UNLOCK, true);
    return alt ? unlockLevelAlt : unlockLevel;
}

std::string ItemDef::GetLocalizedName() const {
    if (Toolkit::LocalizationManager* loc = Toolkit::LocalizationManager::Instance())
        return loc->Localize(itemName);
    // With no manager present, the static helper is called with a null first argument, so a name
    // is still returned.
    return Toolkit::LocalizationUtils::Localize(nullptr, itemName);
}

std::string ItemDef::AssetName() const {
    const std::string& id = Id();
    const size_t slash = id.rfind('/');
    // Cuts after the last slash, so "a/b/Magnet" gives "Magnet"; an id without a slash is returned
    // whole.
    return slash == std::string::npos ? id : id.substr(slash + 1);
}

void ItemDef::VisitFields(Engine::FieldVisitor& v) {
    v.Field("itemName", itemName, Engine::FieldRule::Names("text"));
    v.Field("sprite", sprite);
    v.Field("weaponPrefab", weaponPrefab);
    v.Field("isArmWeapon", isArmWeapon);
    v.Field("characterItem", characterItem);
    v.Field("globalItem", globalItem);
    v.Field("unlockLevel", unlockLevel);
    v.Field("unlockLevelAlt", unlockLevelAlt);
    v.Field("baseWeight", baseWeight, Engine::FieldRule::AtLeast(0));
    v.Field("cumulWeight", cumulWeight);
    v.Field("fxToPlay", fxToPlay);
    v.Field("required_item_to_appear", required_item_to_appear);
    v.Field("selfBaseStats", selfBaseStats);
    v.Field("levels", levels);
    v.Field("infinite", infinite);
}

void ItemDef::Validate(Engine::FieldValidation& v) const {
    // ForEachLevel repeats the last entry of the list; with an empty list it visits nothing, and
    // the item would never apply an upgrade.
    if (infinite && levels.empty()) v.Fail("levels", "an infinite item needs at least one level to repeat");
    if (baseWeight < 0) v.Fail("baseWeight", "must not be negative");
}

} // namespace Wavecity
