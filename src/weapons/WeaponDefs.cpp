// The customizable weapon, pet and special attack definitions.
#include "engine/assets/ObjectTemplate.h"
#include "engine/scene/SceneObject.h"
#include "toolkit/localization/LocalizationManager.h"
#include "toolkit/localization/LocalizationUtils.h"
#include "weapons/PetDef.h"
#include "weapons/SpecialAttackDef.h"
#include "weapons/Weapon.h"
#include "weapons/WeaponDef.h"

#include <algorithm>
#include <cctype>

namespace Wavecity {

namespace {
// An id without a slash is returned whole, and one that ends in a slash gives an empty name.
std::string LastSegment(const std::string& id) {
    const size_t slash = id.rfind('/');
    return slash == std::string::npos ? id : id.substr(slash + 1);
}

// Lower-cases prefix and name together, so "weapon_" and "Shotgun" give "weapon_shotgun". The
// lambda takes unsigned char because std::tolower is undefined for negative values other than EOF,
// which a plain char can hold.
std::string LocalizedKey(std::string_view prefix, std::string_view name) {
    std::string key(prefix);
    key += name;
    std::transform(key.begin(), key.end(), key.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return key;
}

// Without a manager instance the key goes to LocalizationUtils with a null first argument, so
// asking for a name does not require the manager to exist.
std::string Localize(const std::string& key) {
    if (Toolkit::LocalizationManager* loc = Toolkit::LocalizationManager::Instance())
        return loc->Localize(key);
    return Toolkit::LocalizationUtils::Localize(nullptr, key);
}

// Shared by the weapon, pet and special attack definitions: renaming a field here renames it in
// the data of all three.
void VisitCustomizable(Engine::FieldVisitor& v, int64_t& purchaseCost, bool& unlocked,
                       std::string& thumbnail) {
    v.Field("purchaseCost", purchaseCost);
    v.Field("unlocked", unlocked);
    v.Field("thumbnail", thumbnail);
}
} // namespace

// ---- WeaponDef
std::string WeaponDef::AssetName() const {
    return LastSegment(Id());
}
std::string WeaponDef::GetLocalizedName() const {
    return GetLocalizedName(AssetName());
}
// Expects the bare asset name, as no path is cut off here: "weapons/Shotgun" would look up
// "weapon_weapons/shotgun".
std::string WeaponDef::GetLocalizedName(std::string_view weaponId) {
    return Localize(LocalizedKey("weapon_", weaponId));
}

void WeaponDef::VisitFields(Engine::FieldVisitor& v) {
    VisitCustomizable(v, purchaseCost, unlocked, thumbnail);
    v.Field("prefab", prefab);
    v.Field("armItem", armItem);
    v.Field("unlockAfterLevel", unlockAfterLevel);
    v.Field("spawnAmmunitions", spawnAmmunitions);
    v.Field("maxAmmunitions", maxAmmunitions);
}

void WeaponDef::Validate(Engine::FieldValidation& v) const {
    if (purchaseCost < 0) v.Fail("purchaseCost", "a price cannot be negative");
    // An empty prefab passes. One that is set must have a root with a Weapon on it or below it.
    if (prefab) {
        const Engine::SceneObject* root = prefab->Root().Get();
        if (!root || !root->GetComponentInChildren<Weapon>(true))
            v.Fail("prefab", "the template carries no Weapon");
    }
}

// ---- PetDef
std::string PetDef::AssetName() const {
    return LastSegment(Id());
}

void PetDef::VisitFields(Engine::FieldVisitor& v) {
    VisitCustomizable(v, purchaseCost, unlocked, thumbnail);
    v.Field("petPrefab", petPrefab);
}

void PetDef::Validate(Engine::FieldValidation& v) const {
    if (purchaseCost < 0) v.Fail("purchaseCost", "a price cannot be negative");
}

// ---- SpecialAttackAction
std::string_view SpecialAttackAction::Value1Name() const {
    // Names what the first number of an action means for its type; an empty name means the type
    // has no label for it. With no default case, compilers can warn when a new type is added but
    // not handled, and the return after the switch covers values outside the enum.
    switch (type) {
    case SpecialAttackActionType::SA_HIT_DAMAGES:
        return "Damages";
    case SpecialAttackActionType::SA_HIT_FREEZE:
    case SpecialAttackActionType::SA_HIT_STUN:
    case SpecialAttackActionType::SA_HIT_SLOW_DOWN:
        return "Duration";
    case SpecialAttackActionType::SA_HIT_SPAWN:
        return "DelayedDestroyDuration";
    case SpecialAttackActionType::SA_HIT_PUSH_BACK:
        return "Force";
    case SpecialAttackActionType::SA_END_SPAWN:
        return "Delta";
    case SpecialAttackActionType::SA_HIT_GAME_REWARD:
        return {};
    }
    return {};
}

std::string_view SpecialAttackAction::Value2Name() const {
    // Types that fall to the default, such as SA_HIT_DAMAGES and SA_HIT_PUSH_BACK, have no label
    // for a second number. A new type that uses one needs its own case, since the default hides
    // the omission.
    switch (type) {
    case SpecialAttackActionType::SA_HIT_FREEZE:
    case SpecialAttackActionType::SA_HIT_STUN:
        return "End Damages";
    case SpecialAttackActionType::SA_HIT_SLOW_DOWN:
        return "Slow Ratio";
    case SpecialAttackActionType::SA_END_SPAWN:
        return "DelayedDestroyDuration";
    default:
        return {};
    }
}

bool SpecialAttackAction::HasObject() const {
    return type == SpecialAttackActionType::SA_HIT_SPAWN || type == SpecialAttackActionType::SA_END_SPAWN;
}

// ---- SpecialAttackDef
float SpecialAttackDef::RadiusAt(float chargeRatio) const {
    // The ratio is clamped first, so overcharging never exceeds maxRadius. With radii 2 and 10, a
    // ratio of 0.25 gives 2 + 0.25 * 8 = 4, and 1.5 gives 10.
    const float c = chargeRatio < 0 ? 0 : (chargeRatio > 1 ? 1 : chargeRatio);
    return minRadius + c * (maxRadius - minRadius);
}

std::string SpecialAttackDef::AssetName() const {
    return LastSegment(Id());
}
std::string SpecialAttackDef::GetLocalizedName() const {
    return GetLocalizedName(AssetName());
}
std::string SpecialAttackDef::GetLocalizedName(std::string_view attackId) {
    return Localize(LocalizedKey("special_attack_", attackId));
}

void SpecialAttackDef::VisitFields(Engine::FieldVisitor& v) {
    VisitCustomizable(v, purchaseCost, unlocked, thumbnail);
    v.Field("pointsMax", pointsMax);
    v.Field("pointsPerKillHp", pointsPerKillHp);
    v.Field("pointsPerSec", pointsPerSec);
    v.Field("minRadius", minRadius);
    v.Field("maxRadius", maxRadius);
    v.Field("growSpeed", growSpeed);
    v.Field("fx", fx);
    v.Field("fxBaseRadius", fxBaseRadius);
    v.Field("wavePrefab", wavePrefab);
    v.Field("collisionLayer", collisionLayer);
    v.Field("hitActions", hitActions);
    v.Field("endActions", endActions);
}

void SpecialAttackDef::Validate(Engine::FieldValidation& v) const {
    if (purchaseCost < 0) v.Fail("purchaseCost", "a price cannot be negative");
    // Written as !(x > 0) rather than x <= 0 so that NaN fails too, because every comparison with
    // NaN is false.
    if (!(pointsMax > 0)) v.Fail("pointsMax", "the charge needs a positive maximum");
    if (!(fxBaseRadius > 0)) v.Fail("fxBaseRadius", "the effect's base radius must be positive");
    if (!(growSpeed > 0)) v.Fail("growSpeed", "a wave that does not grow never ends");
    if (minRadius < 0) v.Fail("minRadius", "a radius cannot be negative");
    // Equal radii are accepted: the wave then reaches equally far at any charge.
    if (maxRadius < minRadius) v.Fail("maxRadius", "the full-charge radius is below the empty-charge one");
    if (collisionLayer.empty()) v.Fail("collisionLayer", "the wave needs a layer to sweep");
    // Checks the number that Value1Name labels "Delta". Each offending entry reports its own
    // failure, and other action types in the list are passed over.
    for (const SpecialAttackAction& a : endActions)
        if (a.type == SpecialAttackActionType::SA_END_SPAWN && !(a.value > 0))
            v.Fail("endActions", "an end spawn needs a positive spacing (value)");
}

} // namespace Wavecity
