#pragma once
// Everything the player owns and chooses between runs, one controller per kind, and what a shop
// screen needs of them: the slots of a kind with their state, price, picture and text keys, buying
// and choosing. Weapons are reached by the player level, never bought; the current weapon is the one
// in the character's hands, the other owned ones are what the level-ups may offer.
//
// Buffs are kept apart: they have no price, and only while the buff collection is switched on do the
// player's level unlock them and the runs carry running buffs over.
#include "meta/SavedData.h"
#include "meta/customizables/CustomizableController.h"
#include "player/PlayerSkinDef.h"
#include "stats/BuffDef.h"
#include "stats/PendingBuffData.h"
#include "weapons/PetDef.h"
#include "weapons/SpecialAttackDef.h"
#include "weapons/WeaponDef.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Wavecity {

class AppInventoryController;
class CoreController;
class MetaDef;
class SavedDataController;

using PlayerSkinController = CustomizableController<PlayerSkinDef, PlayerSkinData>;
using PetController = CustomizableController<PetDef, PetData>;
using SpecialAttacksController = CustomizableController<SpecialAttackDef, SpecialAttackData>;

class WeaponController : public CustomizableController<WeaponDef, WeaponData> {
public:
    // The first weapon is owned from the start.
    WeaponController(SavedDataController& saved, DefListSource defs, Apply apply, Pay pay, HasCost hasCost);
    // The weapon unlocked by the last TryUnlockWeapon at exactly its level; not saved.
    const WeaponDef* lastRewardWeapon = nullptr;

    // Weapons whose entry is owned, in definition order (price and unlock switch play no part).
    DefList GetOwnedList() override;
    // After a won run: every locked weapon whose unlock level is below the player level is unlocked
    // silently, and the first whose unlock level equals it is unlocked and returned (the reward of the
    // next run); further weapons of that level wait for the next won run.
    const WeaponDef* TryUnlockWeapon(int64_t playerLevel);
};

class BuffsController {
public:
    BuffsController(std::vector<const BuffDef*> defs, std::function<bool()> featureActive);
    bool IsFeatureActive() const { return featureActive && featureActive(); }
    // With the collection on, the buffs the player level has reached; else none.
    std::vector<const BuffDef*> GetOwnedList(int64_t playerLevel) const;
    // The buff record the next run starts with: with the collection on, the running buffs kept from
    // the last run and the owned buffs as the ones that may drop; off, an empty record every time.
    std::shared_ptr<PendingBuffData> PendingData(int64_t playerLevel);
    void SavePending(std::shared_ptr<PendingBuffData> pending) { pendingData = std::move(pending); }
    void ClearPending() { pendingData.reset(); }
    // Buffs are reached by level as they are listed; there is no reward buff.
    const BuffDef* TryUnlockBuff() { return nullptr; }

private:
    std::vector<const BuffDef*> defs;
    std::function<bool()> featureActive;
    std::shared_ptr<PendingBuffData> pendingData;
};

enum class CustomizableKind : int32_t {
    CK_PLAYER_SKIN = 0,
    CK_PET = 1,
    CK_WEAPON = 2,
    CK_SPECIAL_ATTACK = 3
};
inline constexpr CustomizableKind kCustomizableKinds[] = {
    CustomizableKind::CK_PLAYER_SKIN, CustomizableKind::CK_PET, CustomizableKind::CK_WEAPON,
    CustomizableKind::CK_SPECIAL_ATTACK};
// "skins", "pets", "weapons", "specialAttacks": the kind's name in reports.
const char* KindName(CustomizableKind kind);

// A definition as a shop shows it.
enum class SlotState : int32_t {
    SS_LOCKED = 0,      // neither unlocked nor owned (a weapon not reached yet)
    SS_PURCHASABLE = 1, // unlocked, can be bought (see `affordable`)
    SS_OWNED = 2,
    SS_SELECTED = 3, // owned and the current choice
};
struct CustomizableSlot {
    CustomizableKind kind = CustomizableKind::CK_PLAYER_SKIN;
    std::string id;
    SlotState state = SlotState::SS_LOCKED;
    int64_t cost = 0;
    bool affordable = false;
    std::string thumbnail;
    std::string nameKey;
    std::string descriptionKey;
    // The player level that unlocks a weapon; -1 for the other kinds.
    int64_t unlockLevel = -1;
};

class Customizables {
public:
    // `core` gives the run controller the choices are applied to (may give null).
    Customizables(SavedDataController& saved, AppInventoryController& inventory, const MetaDef& meta,
                  std::function<CoreController*()> core, std::function<bool()> buffsFeatureActive);
    // The controllers read the definition lists held here.
    Customizables(const Customizables&) = delete;
    Customizables& operator=(const Customizables&) = delete;

    PlayerSkinController& Skins() { return *skins; }
    PetController& Pets() { return *pets; }
    WeaponController& Weapons() { return *weapons; }
    SpecialAttacksController& SpecialAttacks() { return *specialAttacks; }
    BuffsController& Buffs() { return *buffs; }

    // The shop's view.
    std::vector<CustomizableSlot> List(CustomizableKind kind);
    // False when the definition is unknown, a weapon, locked, or the coins do not suffice.
    bool Buy(CustomizableKind kind, const std::string& id);
    // Chooses an owned definition; false when it is unknown or not owned, or a weapon that cannot be
    // held (one with no arm item).
    bool Select(CustomizableKind kind, const std::string& id);
    std::vector<std::string> OwnedIds(CustomizableKind kind);
    std::string SelectedId(CustomizableKind kind);

    // Before a run's warm-up: each kind's choice in the order skin, pet, weapon, special attack, then
    // the weapons (the current one in the hands, the other owned ones for the level-ups).
    void ApplyTo(CoreController& core);

private:
    std::unique_ptr<PlayerSkinController> skins;
    std::unique_ptr<PetController> pets;
    std::unique_ptr<WeaponController> weapons;
    std::unique_ptr<SpecialAttacksController> specialAttacks;
    std::unique_ptr<BuffsController> buffs;
    std::vector<const PlayerSkinDef*> skinDefs;
    std::vector<const PetDef*> petDefs;
    std::vector<const WeaponDef*> weaponDefs;
    std::vector<const SpecialAttackDef*> attackDefs;
};

} // namespace Wavecity
