// The character's calls into its items, buffs, experience and weapons, kept in one place so that the
// character's own flow (Player.cpp) reads as the run does.
#include "engine/scene/Scene.h"
#include "gamecore/CoreDef.h"
#include "gamecore/EffectPlayback.h"
#include "player/Player.h"
#include "player/PlayerAnim.h"
#include "player/PlayerShotSound.h"
#include "player/progress/ItemDef.h"
#include "player/progress/ItemsController.h"
#include "player/progress/PickupCatcher.h"
#include "player/progress/PlayerLevelHandler.h"
#include "stats/BuffDef.h"
#include "stats/BuffsHandler.h"
#include "stats/StatsProvider.h"
#include "toolkit/localization/LocalizationManager.h"
#include "toolkit/localization/LocalizationUtils.h"
#include "weapons/SpecialAttackDef.h"
#include "weapons/SpecialAttackHandler.h"
#include "weapons/SpecialWave.h"
#include "weapons/Weapon.h"
#include "weapons/WeaponHandlerArms.h"
#include "weapons/WeaponMultiHandler.h"
#include "weapons/WeaponPets.h"
#include "weapons/WeaponsContainerSimple.h"

#include <algorithm>

namespace Wavecity {

namespace {
// Works with or without a localization manager: when no instance exists, the static utility is
// called with a null first argument.
std::string Localize(const std::string& key) {
    if (Toolkit::LocalizationManager* loc = Toolkit::LocalizationManager::Instance())
        return loc->Localize(key);
    return Toolkit::LocalizationUtils::Localize(nullptr, key);
}
} // namespace

void Player::LinkVisitFields(Engine::FieldVisitor& v) {
    LinkWeaponsVisitFields(v);
    v.Field("buffsHandler", buffsHandler);
    v.Field("pickupCatcher", pickupCatcher);
    v.Field("levelHandler", levelHandler);
}

// ---- items
void Player::LinkCreateItems() {
    // The adding methods below do nothing until this controller exists, so the subscription made
    // here is in place before the first item they add. Without a core definition the controller is
    // still created, but no items definition is set on it.
    itemsController = std::make_shared<ItemsController>();
    if (const CoreDef* core = GetCoreDef()) itemsController->SetDef(&core->itemsDef);
    itemsController->onItemAdded.Subscribe(this, [this](ItemHandler& item) { OnItemAdded(item); });
}

// The base items come from the core definition, so without one this adds nothing.
void Player::LinkAddBaseItems() {
    const CoreDef* core = GetCoreDef();
    if (core && itemsController) itemsController->AddItems(core->itemsDef.baseItem);
}

void Player::LinkAddItem(const ItemDef* item) {
    if (item && itemsController) itemsController->AddItem(*item);
}

void Player::LinkAddAdditionalItems() {
    if (itemsController) itemsController->AddItems(additionalItems);
}

// Sends the item's weapon to its holder first, then handles the character item. An item without a
// definition is ignored, which also lets LinkRouteWeapon dereference the definition unchecked. If
// another character item handler arrives, it takes over both selfItem and the published stats.
void Player::LinkItemAdded(ItemHandler& item) {
    if (!item.Item) return;
    LinkRouteWeapon(item);
    if (item.Item->characterItem) {
        // A plain pointer to the handler, good only as long as that handler lives.
        selfItem = &item;
        // Every stat reader of the character rebinds to the character item's stats.
        if (StatsProvider* provider = statsProvider.Get()) {
            // The stats are replaced before the event is raised, so listeners that read the
            // provider in response get the new ones.
            provider->Stats = item.Stats;
            provider->onSetup.Raise();
        }
    }
}

// The override is looked up by the item's own template, not by the replacement. Its newName is a
// key and is localized here, while the item localizes its own name.
std::string Player::LinkItemName(const ItemDef& item) const {
    if (const WeaponOverride* o = FindOverride(item.weaponPrefab)) return Localize(o->newName);
    return item.GetLocalizedName();
}

// Uses the same lookup as the name, so an overridden weapon shows the skin's name and icon
// together.
std::string Player::LinkItemSprite(const ItemDef& item) const {
    if (const WeaponOverride* o = FindOverride(item.weaponPrefab)) return o->newSprite;
    return item.sprite;
}

Engine::TemplateRef Player::LinkItemWeapon(const ItemDef& item) const {
    return item.weaponPrefab;
}

// ---- buffs
void Player::LinkRegisterBuffListener() {
    if (BuffsHandler* buffs = buffsHandler.Get()) buffs->RegisterListener(this);
}

// Ownership of the pending buff is shared and handed on as is, null included. Without a buffs
// handler it is simply released.
void Player::LinkBuffsSetup(std::shared_ptr<PendingBuffData> pendingBuff) {
    if (BuffsHandler* buffs = buffsHandler.Get()) buffs->Setup(std::move(pendingBuff));
}

void Player::LinkBuffsGo() {
    if (BuffsHandler* buffs = buffsHandler.Get()) buffs->Go();
}

void Player::LinkSetBuffTimers(bool running) {
    if (BuffsHandler* buffs = buffsHandler.Get()) buffs->SetUpdateTimes(running);
}

// Copies the kind and value out as plain numbers, so code that calls this needs no full BuffDef
// type. Both outputs are written on each call and the result is true for any buff.
bool Player::LinkBuffInfo(const BuffDef& buff, int32_t& type, float& value) const {
    type = int32_t(buff.type);
    value = buff.value;
    return true;
}

// ---- experience
void Player::LinkSubscribeLevelUp() {
    // The transform is read when the event fires, so the effect appears where the character stands
    // at that level-up. It is given the character's parent rather than the character itself.
    if (PlayerLevelHandler* level = levelHandler.Get())
        level->onLevelUp.Subscribe(this, [this] {
            const Engine::Transform& t = GetTransform();
            PlayEffectInstance(levelUpFx, GetScene(), Object().Parent(), t.Position(), t.Rotation());
        });
}

// ---- weapons
void Player::LinkWeaponsVisitFields(Engine::FieldVisitor& v) {
    v.Field("weaponMultiHandler", weaponMultiHandler);
    v.Field("weaponsContainer", weaponsContainer);
    v.Field("specialAttackController", specialAttackController);
}

// Arm weapons go to the multi handler and the others to the simple container. The choice depends
// on the item alone: an arm weapon without a multi handler is dropped, not passed to the
// container. Items without a weapon template stop at the first check.
void Player::LinkRouteWeapon(ItemHandler& item) {
    const ItemDef& def = *item.Item;
    if (!def.weaponPrefab) return;
    const Engine::TemplateRef weapon = GetWeaponPrefabWithOverride(def.weaponPrefab);
    // Either way the weapon reads the item's stats, so later item levels change it by themselves.
    if (def.isArmWeapon) {
        if (WeaponMultiHandler* arms = weaponMultiHandler.Get()) arms->Setup(weapon, item.Stats);
    } else if (WeaponsContainerSimple* container = weaponsContainer.Get()) {
        container->AddWeapon(weapon, item.Stats);
    }
}

void Player::LinkSetArmCanShoot(bool canShoot) {
    if (WeaponMultiHandler* arms = weaponMultiHandler.Get()) arms->CanShoot = canShoot;
}

void Player::LinkUpdateWeapons(bool shooting, std::optional<bool> constraint) {
    if (WeaponMultiHandler* arms = weaponMultiHandler.Get()) arms->UpdateWeapons(shooting, constraint);
}

void Player::LinkSetWeaponsShooting(bool shooting) {
    if (WeaponsContainerSimple* container = weaponsContainer.Get()) container->SetShooting(shooting);
}

void Player::LinkHideSpecialWave() {
    if (SpecialAttackHandler* special = specialAttackController.Get()) special->SetVisible(false);
}

// Both holders get the same velocity, and either may be absent without affecting the other.
void Player::LinkUpdateWeaponsMove(const Engine::Vector3& velocity) {
    if (WeaponMultiHandler* arms = weaponMultiHandler.Get()) arms->UpdateMove(velocity);
    if (WeaponsContainerSimple* container = weaponsContainer.Get()) container->UpdateMove(velocity);
}

// Reaches the special attack and the arm weapons, but not those in the simple container. The
// special attack's ratio is overwritten, not multiplied: setting 2 and then 1 leaves 1.
void Player::LinkSetDamagesRatio(float ratio) {
    if (SpecialAttackHandler* special = specialAttackController.Get()) special->DamagesRatio = ratio;
    if (WeaponMultiHandler* arms = weaponMultiHandler.Get()) arms->SetDamagesRatio(ratio);
}

// Both the wave ratio and the attack come from the core definition, so without it, or without a
// special attack handler, there is no blast.
void Player::LinkRespawnBlast() {
    SpecialAttackHandler* special = specialAttackController.Get();
    const CoreDef* core = GetCoreDef();
    if (!special || !core) return;
    // The revive blast deals a thousand times the attack's damage.
    special->Attack(core->respawnWaveRatio, 1000, core->respawnAttack.Get());
}

// The container can hold weapons of several kinds, so the cast picks out the pets. A handler with
// no weapon yields null from the cast and is passed over as well.
void Player::LinkComeBackPets() {
    WeaponsContainerSimple* container = weaponsContainer.Get();
    if (!container) return;
    for (const auto& handle : container->AllHandlers)
        if (WeaponHandlerSimple* handler = handle.Get())
            if (auto* pets = dynamic_cast<WeaponPets*>(handler->GetWeapon())) pets->ComeBack();
}

void Player::LinkPreviewWeapons() {
    if (WeaponMultiHandler* arms = weaponMultiHandler.Get()) arms->AverageWeaponsDir = false;
}

void Player::LinkOrientToWeapons() {
    WeaponMultiHandler* arms = weaponMultiHandler.Get();
    if (!arms) return;
    const SpecialAttackHandler* special = specialAttackController.Get();
    // A missing handler or wave counts as no wave running, so the body's transform is passed and
    // it may turn. During an attack the call is still made, with null in its place.
    const SpecialWave* wave = special ? special->Wave() : nullptr;
    // While the wave runs the body keeps its facing.
    arms->OrientToAverageWeaponsDir(wave && wave->Attacking() ? nullptr : &GetTransform());
}

// Called once from PlayerAnim::Subscribe, whose flag keeps the event from being hooked twice. The
// event's ratio goes straight to OnSpecialAttack.
void PlayerAnim::SubscribeSpecialAttack() {
    Player* p = player.Get();
    if (SpecialAttackHandler* special = p ? p->specialAttackController.Get() : nullptr)
        special->onSpecialAttack.Subscribe(this, &PlayerAnim::OnSpecialAttack);
}

// Takes the newest shot over the arm weapons: last shots at 12.0 and 12.4 give 12.4. Without a
// player, a multi handler or a held weapon the result stays kNever. The times are on the unscaled
// clock, which PlayerShotSound::Tick must also use when it measures the gap.
double PlayerShotSound::LatestArmShot() const {
    double last = Weapon::kNever;
    const Player* p = player.Get();
    const WeaponMultiHandler* arms = p ? p->weaponMultiHandler.Get() : nullptr;
    if (!arms) return last;
    for (const auto& handle : arms->weaponHandlers)
        if (const WeaponHandlerArms* handler = handle.Get())
            if (const Weapon* weapon = handler->GetWeapon())
                last = std::max(last, weapon->LastShotUnscaledTime);
    return last;
}

} // namespace Wavecity
