/*
 * Puts skins, pets, weapons and special attacks behind one set of calls that take a kind and an
 * id, with buffs held beside them. The constructor resolves the definitions first, then builds one
 * controller per kind whose functions read those lists, pay from the inventory and pass a choice
 * on to the current run. List, Buy, Select, OwnedIds and SelectedId pick the controller by kind
 * and leave the work to shared templates. Weapons go their own way: the player's level unlocks
 * them, not coins. ApplyTo hands the saved choices to a run.
 */
#include "meta/customizables/Customizables.h"

#include "meta/AppInventoryController.h"
#include "meta/SavedDataController.h"
#include "meta/items/MetaDef.h"
#include "run/CoreController.h"

#include <algorithm>
#include <cctype>

namespace Wavecity {

// ---- weapons

WeaponController::WeaponController(SavedDataController& saved, DefListSource defs, Apply apply, Pay pay,
                                   HasCost hasCost)
    : CustomizableController(
          saved, std::move(defs), [](SavedData& data) -> Collection& { return data.weaponsData; },
          std::move(apply), std::move(pay), std::move(hasCost)) {
    // The first weapon is marked as owned in the save itself, because GetOwnedList below looks at
    // nothing else. Constructing the controller therefore loads the saved data, and may write it.
    const DefList& list = GetDefList();
    if (!list.empty() && !GetData(*list.front()).unlocked) SetOwned(*list.front());
}

// Counts only the saved flag, whereas the base class would also list a weapon that is free and
// unlocked from the start.
WeaponController::DefList WeaponController::GetOwnedList() {
    DefList out;
    for (const WeaponDef* def : GetDefList())
        if (GetData(*def).unlocked) out.push_back(def);
    return out;
}

// Saves every weapon it newly unlocks but returns only one whose level is met exactly. With unlock
// levels 3 and 5 still open, level 5 unlocks the first silently and returns the second; level 7
// unlocks both and returns null. The walk ends at the exact match, so a second weapon of the same
// level waits for the next call.
const WeaponDef* WeaponController::TryUnlockWeapon(int64_t playerLevel) {
    // Cleared first, so that ApplyTo does not pass on an older reward after a call that brought
    // none.
    lastRewardWeapon = nullptr;
    for (const WeaponDef* def : GetDefList()) {
        if (playerLevel < def->GetUnlockLevel()) continue;
        WeaponData& entry = GetData(*def);
        if (entry.unlocked) continue;
        entry.unlocked = true;
        savedDataController.SaveData();
        if (playerLevel == def->GetUnlockLevel()) {
            lastRewardWeapon = def;
            return def;
        }
    }
    return nullptr;
}

// ---- buffs

BuffsController::BuffsController(std::vector<const BuffDef*> list, std::function<bool()> active)
    : defs(std::move(list)), featureActive(std::move(active)) {}

// Ownership of buffs is worked out from the level at each call and is not stored.
std::vector<const BuffDef*> BuffsController::GetOwnedList(int64_t playerLevel) const {
    std::vector<const BuffDef*> out;
    if (!IsFeatureActive()) return out;
    for (const BuffDef* def : defs)
        if (playerLevel >= def->GetUnlockLevel()) out.push_back(def);
    return out;
}

// While the feature is active, callers share one object across calls and only its list of
// available buffs is refreshed. With the feature off, each call starts a new object with an empty
// list, and earlier holders keep the old one.
std::shared_ptr<PendingBuffData> BuffsController::PendingData(int64_t playerLevel) {
    if (!IsFeatureActive() || !pendingData) pendingData = std::make_shared<PendingBuffData>();
    pendingData->availableBuffs = GetOwnedList(playerLevel);
    return pendingData;
}

// ---- the set

const char* KindName(CustomizableKind kind) {
    switch (kind) {
    case CustomizableKind::CK_PLAYER_SKIN:
        return "skins";
    case CustomizableKind::CK_PET:
        return "pets";
    case CustomizableKind::CK_WEAPON:
        return "weapons";
    case CustomizableKind::CK_SPECIAL_ATTACK:
        return "specialAttacks";
    }
    return "?";
}

namespace {

// Drops references that resolve to nothing, so the lists hold no null and can be dereferenced
// freely. The order is kept because the first definition is the default; if the first reference is
// dropped, the next one takes that role.
template <typename T>
std::vector<const T*> Resolve(const std::vector<Engine::AssetRef<T>>& refs) {
    std::vector<const T*> out;
    for (const auto& ref : refs)
        if (ref) out.push_back(ref.Get());
    return out;
}

std::string Lower(std::string text) {
    // The character goes in as unsigned because std::tolower is undefined for negative values
    // other than EOF.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

// The text keys of a kind: its name prefix and the description of a definition.
struct Keys {
    const char* namePrefix;
    const char* descriptionPrefix;
    const char* descriptionSuffix;
};
// Skins break the pattern: a skin "Fox" gives "skin_fox" and "skin_power_fox", while a pet "Fox"
// gives "pet_fox" and "pet_fox_desc".
Keys KeysOf(CustomizableKind kind) {
    switch (kind) {
    case CustomizableKind::CK_PLAYER_SKIN:
        return {"skin_", "skin_power_", ""};
    case CustomizableKind::CK_PET:
        return {"pet_", "pet_", "_desc"};
    case CustomizableKind::CK_WEAPON:
        return {"weapon_", "weapon_", "_desc"};
    case CustomizableKind::CK_SPECIAL_ATTACK:
        return {"special_attack_", "special_attack_", "_desc"};
    }
    return {"", "", ""};
}

// Returns one slot per definition, in definition order. A slot that is neither owned nor on sale
// keeps the state it was created with; sold is false for a kind that coins cannot buy.
template <typename Controller>
std::vector<CustomizableSlot> ListOf(Controller& controller, CustomizableKind kind, bool sold) {
    std::vector<CustomizableSlot> out;
    // Asked before the loop because it may make the first definition owned and current, and save
    // that.
    const auto* current = controller.GetCurrent();
    const Keys keys = KeysOf(kind);
    for (const auto* def : controller.GetDefList()) {
        CustomizableSlot slot;
        slot.kind = kind;
        slot.id = DefName(*def);
        slot.cost = def->GetPurchaseCost();
        slot.thumbnail = def->thumbnail;
        slot.nameKey = Lower(keys.namePrefix + slot.id);
        slot.descriptionKey = Lower(keys.descriptionPrefix + slot.id + keys.descriptionSuffix);
        if (controller.IsOwned(*def))
            slot.state = def == current ? SlotState::SS_SELECTED : SlotState::SS_OWNED;
        else if (sold && controller.IsUnlocked(*def))
            slot.state = SlotState::SS_PURCHASABLE;
        slot.affordable = slot.state == SlotState::SS_PURCHASABLE && controller.CanPurchase(*def);
        out.push_back(std::move(slot));
    }
    return out;
}

// The ownership check matters here: Purchase does not make it and would take the coins a second
// time.
template <typename Controller>
bool BuyIn(Controller& controller, const std::string& id) {
    const auto* def = controller.FindByName(id);
    return def && !controller.IsOwned(*def) && controller.Purchase(*def);
}

// SetCurrentValue accepts any definition, so ownership has to be checked before it.
template <typename Controller>
bool SelectIn(Controller& controller, const std::string& id) {
    const auto* def = controller.FindByName(id);
    if (!def || !controller.IsOwned(*def)) return false;
    controller.SetCurrentValue(*def);
    return true;
}

template <typename Controller>
std::vector<std::string> OwnedIn(Controller& controller) {
    std::vector<std::string> out;
    for (const auto* def : controller.GetOwnedList())
        out.push_back(DefName(*def));
    return out;
}

// Empty only when there is no current definition; asking can itself store the default choice.
template <typename Controller>
std::string SelectedIn(Controller& controller) {
    const auto* current = controller.GetCurrent();
    return current ? DefName(*current) : std::string();
}

} // namespace

Customizables::Customizables(SavedDataController& saved, AppInventoryController& inventory,
                             const MetaDef& meta, std::function<CoreController*()> core,
                             std::function<bool()> buffsFeatureActive)
    : skinDefs(Resolve(meta.playerSkins)), petDefs(Resolve(meta.pets)), weaponDefs(Resolve(meta.weapons)),
      attackDefs(Resolve(meta.specialAttacks)) {
    // The inventory is held by pointer and the lambdas below capture this, so the inventory must
    // outlive the controllers and this object must stay where it is. The core function is called
    // at each apply; when it returns null, the choice is still saved but no run receives it.
    AppInventoryController* bank = &inventory;
    auto pay = [bank](const SavedDataTU& cost) { return bank->PayCost(cost); };
    auto has = [bank](const SavedDataTU& cost) { return bank->HasCost(cost); };
    skins = std::make_unique<PlayerSkinController>(
        saved, [this]() -> const auto& { return skinDefs; },
        [](SavedData& data) -> PlayerSkinController::Collection& { return data.playerSkins; },
        [core](const PlayerSkinDef& def) {
            if (CoreController* c = core()) c->SetPlayerSkin(&def);
        },
        pay, has);
    pets = std::make_unique<PetController>(
        saved, [this]() -> const auto& { return petDefs; },
        [](SavedData& data) -> PetController::Collection& { return data.petsData; },
        [core](const PetDef& def) {
            if (CoreController* c = core()) c->SetPet(&def);
        },
        pay, has);
    weapons = std::make_unique<WeaponController>(
        saved, [this]() -> const auto& { return weaponDefs; },
        [core](const WeaponDef& def) {
            if (CoreController* c = core()) c->SetWeapon(&def);
        },
        pay, has);
    specialAttacks = std::make_unique<SpecialAttacksController>(
        saved, [this]() -> const auto& { return attackDefs; },
        [](SavedData& data) -> SpecialAttacksController::Collection& { return data.specialAttacksData; },
        [core](const SpecialAttackDef& def) {
            if (CoreController* c = core()) c->SetSpecialAttack(&def);
        },
        pay, has);
    buffs = std::make_unique<BuffsController>(Resolve(meta.buffs), std::move(buffsFeatureActive));
}

std::vector<CustomizableSlot> Customizables::List(CustomizableKind kind) {
    switch (kind) {
    case CustomizableKind::CK_PLAYER_SKIN:
        return ListOf(*skins, kind, true);
    case CustomizableKind::CK_PET:
        return ListOf(*pets, kind, true);
    case CustomizableKind::CK_WEAPON: {
        std::vector<CustomizableSlot> out = ListOf(*weapons, kind, false);
        // Slots and weaponDefs share their order and length, so one index serves both.
        for (size_t i = 0; i < out.size(); ++i)
            out[i].unlockLevel = weaponDefs[i]->GetUnlockLevel();
        return out;
    }
    case CustomizableKind::CK_SPECIAL_ATTACK:
        return ListOf(*specialAttacks, kind, true);
    }
    return {};
}

bool Customizables::Buy(CustomizableKind kind, const std::string& id) {
    switch (kind) {
    case CustomizableKind::CK_PLAYER_SKIN:
        return BuyIn(*skins, id);
    case CustomizableKind::CK_PET:
        return BuyIn(*pets, id);
    case CustomizableKind::CK_WEAPON:
        return false; // reached by the player level
    case CustomizableKind::CK_SPECIAL_ATTACK:
        return BuyIn(*specialAttacks, id);
    }
    return false;
}

bool Customizables::Select(CustomizableKind kind, const std::string& id) {
    switch (kind) {
    case CustomizableKind::CK_PLAYER_SKIN:
        return SelectIn(*skins, id);
    case CustomizableKind::CK_PET:
        return SelectIn(*pets, id);
    case CustomizableKind::CK_WEAPON: {
        // Only a weapon that can be held goes in the hands.
        const WeaponDef* def = weapons->FindByName(id);
        return def && def->armItem && SelectIn(*weapons, id);
    }
    case CustomizableKind::CK_SPECIAL_ATTACK:
        return SelectIn(*specialAttacks, id);
    }
    return false;
}

std::vector<std::string> Customizables::OwnedIds(CustomizableKind kind) {
    switch (kind) {
    case CustomizableKind::CK_PLAYER_SKIN:
        return OwnedIn(*skins);
    case CustomizableKind::CK_PET:
        return OwnedIn(*pets);
    case CustomizableKind::CK_WEAPON:
        return OwnedIn(*weapons);
    case CustomizableKind::CK_SPECIAL_ATTACK:
        return OwnedIn(*specialAttacks);
    }
    return {};
}

std::string Customizables::SelectedId(CustomizableKind kind) {
    switch (kind) {
    case CustomizableKind::CK_PLAYER_SKIN:
        return SelectedIn(*skins);
    case CustomizableKind::CK_PET:
        return SelectedIn(*pets);
    case CustomizableKind::CK_WEAPON:
        return SelectedIn(*weapons);
    case CustomizableKind::CK_SPECIAL_ATTACK:
        return SelectedIn(*specialAttacks);
    }
    return {};
}

// The four choices reach the run through the constructor's core function, not through the
// parameter, so that function must already return this core. Applying also raises onChanged and
// saves for each kind that has a definition.
void Customizables::ApplyTo(CoreController& core) {
    skins->ApplyCurrent();
    pets->ApplyCurrent();
    weapons->ApplyCurrent();
    specialAttacks->ApplyCurrent();
    // The chosen weapon is in the hands when it is owned (else the first owned one); every other owned
    // weapon may come with a level-up.
    std::vector<const WeaponDef*> owned = weapons->GetOwnedList();
    // With A, B and C owned and B current, the base is B and the remaining list is A, C.
    const WeaponDef* base = owned.empty() ? nullptr : owned.front();
    if (const WeaponDef* current = weapons->GetCurrent(); current && weapons->IsOwned(*current))
        base = current;
    owned.erase(std::remove(owned.begin(), owned.end(), base), owned.end());
    core.SetUnlockedWeaponsDef(base, std::move(owned), weapons->lastRewardWeapon);
}

} // namespace Wavecity
