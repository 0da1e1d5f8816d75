// The run controller's calls into the character, the enemies, the pickups and the weapons, kept in
// one place so that the controller's own flow reads as the run does.
#include "run/CoreController.h"

#include "weapons/PetDef.h"

#include <algorithm>
#include <cstdint>

#include "enemies/AI.h"
#include "enemies/AILevelSpawner.h"
#include "enemies/AIManager.h"
#include "enemies/AISpawnPositionLogicInfinite.h"
#include "enemies/AISpawnPositionLogicLevelDesign.h"
#include "enemies/BossSpawnAI.h"
#include "engine/core/Log.h"
#include "engine/scene/Scene.h"
#include "gamecore/CoreDef.h"
#include "gamecore/Pickup.h"
#include "gamecore/RunFeatures.h"
#include "gamecore/defs/PlayerDef.h"
#include "health/Damageable.h"
#include "levelgen/GroundGenerator.h"
#include "levelgen/Section.h"
#include "player/DeathHandler.h"
#include "player/Player.h"
#include "player/progress/ItemDef.h"
#include "player/progress/PickupCatcher.h"
#include "player/progress/PlayerLevelHandler.h"
#include "publisher/IPublisherKit.h"
#include "publisher/MetaServices.h"
#include "run/IChestRoomHook.h"
#include "run/StagesController.h"
#include "run/pickups/BuffPickup.h"
#include "run/pickups/CoreCurrenciesController.h"
#include "run/pickups/PickupsController.h"
#include "stats/BuffDef.h"
#include "stats/BuffsHandler.h"
#include "stats/UpgradableStat.h"
#include "toolkit/pooling/PoolsManager.h"
#include "toolkit/pooling/PrefabPoolSpawner.h"
#include "weapons/Pet.h"
#include "weapons/SpecialAttackHandler.h"
#include "weapons/WeaponDef.h"

namespace Wavecity {

namespace {
DeathHandler* DeathOf(Player* p) {
    return p ? p->deathHandler.Get() : nullptr;
}
PickupCatcher* CatcherOf(Player* p) {
    return p ? p->pickupCatcher.Get() : nullptr;
}
} // namespace

void CoreController::LinkVisitFields(Engine::FieldVisitor& v) {
    v.Field("pickupController", pickupController);
    v.Field("aiLevelSpawner", aiLevelSpawner);
    v.Field("spawnPositionLogicInfinite", spawnPositionLogicInfinite);
    v.Field("spawnPositionLogicLevelDesign", spawnPositionLogicLevelDesign);
}

// ---- currencies

void CoreController::CreateCurrencies() {
    // CoreCurrenciesController is only forward declared in the header, so it has to be created in
    // a source file that includes its full definition, as this one does.
    currenciesController = std::make_unique<CoreCurrenciesController>();
}

// Must run after CreateCurrencies, because currenciesController is used without a null check. The
// definition set in the scene wins over the shared one; with neither, Setup receives null.
void CoreController::LinkSetCurrenciesDef() {
    const CoreDef* d = def ? def.Get() : GetCoreDef();
    currenciesController->Setup(d ? &d->currencies : nullptr);
}

// The controller keeps ownership, so callers only borrow the pointer. It is null until
// CreateCurrencies has run.
CoreCurrenciesController* CoreController::Currencies() const {
    return currenciesController.get();
}

// ---- the character

void CoreController::LinkPlayerCreated() {
    // CurrentPlayer is assigned before anything else because LinkHandAttackDef, further down,
    // finds the character through it. When the object has no Player component, the handle ends up
    // empty and the rest of the wiring is skipped.
    Engine::SceneObject* character = PlayerObject();
    Player* player = character ? character->GetComponent<Player>() : nullptr;
    CurrentPlayer = Engine::ComponentHandle<Player>(player);
    if (!player) return;
    // The base weapon's arm item comes after the character's base items: its weapon is the one in
    // the hands (unless it is a base item already).
    if (const CoreDef* def = GetCoreDef(); baseWeaponDef && baseWeaponDef->armItem) {
        // The local def here is the shared core definition and hides the member of the same name.
        // Without one the base list is empty, so the arm item is always added.
        const auto& base = def ? def->itemsDef.baseItem : std::vector<Engine::AssetRef<ItemDef>>{};
        // The search keeps the character from receiving the same item twice, once as a base item
        // and once as an additional one.
        if (std::find(base.begin(), base.end(), baseWeaponDef->armItem) == base.end())
            player->additionalItems.push_back(baseWeaponDef->armItem);
    }
    player->Setup(pendingBuffData);
    // Both subscriptions hang on runLifetime, so the clean-up of a run ends them and the next
    // character is wired afresh.
    if (DeathHandler* death = DeathOf(player)) death->onDie.Subscribe(runLifetime, [this] { GameOver(); });
    if (PickupCatcher* catcher = CatcherOf(player))
        catcher->onCatchPickup.Subscribe(runLifetime, [this](Pickup& p) { OnCatchPickup(&p); });
    LinkHandAttackDef();
    // A level-up needs nothing of the run itself: the interface opens the item choice.
    if (PickupsController* pickups = pickupController.Get()) pickups->Setup(*globalRandom, *player);
    // The debug flag lives in the controller, so it is copied to each new character here;
    // otherwise god mode would be lost whenever the character is replaced.
    if (DeathHandler* death = DeathOf(player)) death->godMode = DebugGodMode;
}

void CoreController::SetPlayerSpeedRatio(float ratio) {
    if (Player* p = CurrentPlayer.Get()) p->speedRatioBlockerAnimation = ratio;
}
void CoreController::SetPlayerGodMode(bool on) {
    if (DeathHandler* d = DeathOf(CurrentPlayer.Get())) d->SetGodMode(on);
}
void CoreController::SetPlayerMagnet(bool on) {
    if (PickupCatcher* c = CatcherOf(CurrentPlayer.Get())) c->isMagnetToPickups = on;
}
// The comparison is strict: 80 of 100 points counts as hurt, 100 of 100 does not. A missing
// character or Damageable also counts as not hurt.
bool CoreController::LinkIsPlayerHurt() const {
    Player* p = CurrentPlayer.Get();
    Damageable* d = p ? p->damageable.Get() : nullptr;
    return d && d->CurrentHp() < d->InitHp();
}
int32_t CoreController::LinkLevelRewardsPending() const {
    Player* p = CurrentPlayer.Get();
    PlayerLevelHandler* level = p ? p->levelHandler.Get() : nullptr;
    return level ? level->RewardsPending() : 0;
}

// The name test comes first and can refuse any item. After it, an item passes at once if no base
// weapon was handed over, if it carries no weapon, or if it is an arm weapon.
bool CoreController::CanWinItem(const ItemDef& item) const {
    if (!CanWinItem(item.itemName)) return false;
    if (!baseWeaponDef || !item.weaponPrefab || item.isArmWeapon) return true;
    // Ownership is matched on the weapon template, not on the definition pointer, and null entries
    // are skipped. With an empty list every item that gets this far is refused.
    return std::any_of(unlockedWeaponsDef.begin(), unlockedWeaponsDef.end(),
                       [&](const WeaponDef* w) { return w && w->prefab == item.weaponPrefab; });
}

void CoreController::SetSpecialAttack(const SpecialAttackDef* attack) {
    attackDef = attack;
    if (CurrentPlayer) LinkHandAttackDef();
}

// The special attack and the pet come with the weapons.
namespace {
SpecialAttackHandler* SpecialAttackOf(Player* player) {
    return player ? player->specialAttackController.Get() : nullptr;
}
} // namespace

// Passes attackDef on as it stands, null included, so clearing the choice reaches the character
// too. It does nothing while there is no character or no handler.
void CoreController::LinkHandAttackDef() {
    if (SpecialAttackHandler* handler = SpecialAttackOf(CurrentPlayer.Get()))
        handler->SetAttackDef(attackDef);
}
// The enemy can be null, since the kill callback looks it up through a handle; OnKill takes a
// reference, so that is checked first.
void CoreController::LinkSpecialAttackOnKill(AI* ai) {
    if (SpecialAttackHandler* handler = SpecialAttackOf(CurrentPlayer.Get()); handler && ai)
        handler->OnKill(*ai);
}
void CoreController::LinkSetupPet() {
    // The old pet goes back to the pool before the new choice is looked at, so choosing no pet
    // still removes the previous one.
    if (Pet* old = CurrentPet.Get()) Toolkit::PoolsManager::ReleaseObject(&old->Object());
    CurrentPet.Reset();
    if (!petDef || !petDef->petPrefab) return;
    Engine::SceneObject* obj = Instantiate(petDef->petPrefab, Engine::Vector3::Zero());
    Pet* pet = obj ? obj->GetComponent<Pet>() : nullptr;
    CurrentPet = Engine::ComponentHandle<Pet>(pet);
    // The pet is given the current character, so LinkPlayerCreated has to run before this for the
    // pet to get the new one.
    if (pet) pet->Setup(CurrentPlayer.Get(), true);
}

// ---- enemies

void CoreController::LinkSubscribeSpawner() {
    // These subscriptions are tied to the controller rather than to runLifetime, so the clean-up
    // between runs leaves them in place.
    if (AILevelSpawner* spawner = aiLevelSpawner.Get()) {
        spawner->onSpawnAi.Subscribe(this, [this](AI* ai) { RegisterAiToKill(ai); });
        // A level whose boss pool gave no boss is won once its last stage is complete.
        spawner->onFinalBossMissing.Subscribe(this, [this] { Win(); });
    }
}

// The enemy must not be null. One without a Damageable is left without a subscription, so its
// destruction never reaches OnKillAi from here.
void CoreController::LinkRegisterAiToKill(AI* ai) {
    Damageable* d = ai->GetDamageable();
    if (!d) return;
    // The callback holds a handle instead of the raw pointer, because it may fire when the enemy
    // can no longer be reached.
    Engine::ComponentHandle<AI> handle(ai);
    d->onDestroy.Subscribe(runLifetime, [this, handle](bool hardDestroy) {
        if (!hardDestroy) OnKillAi(handle.Get());
    });
}

void CoreController::LinkSetupEnemies(const Engine::TemplateRef& bossTemplate) {
    Player* player = CurrentPlayer.Get();
    if (AIManager* manager = AIManager::Instance()) {
        // Enemies placed in the sections count like spawned ones and wait, frozen, for play.
        const std::vector<AI*> placed = manager->allAis;
        // The loop runs over a copy of the manager's list, so enemies joining or leaving it during
        // registration cannot invalidate the iteration.
        for (AI* ai : placed) {
            ai->SetTarget(player);
            RegisterAiToKill(ai);
        }
        // The forced update comes before CanUpdate is cleared. LinkStartFirstStage sets the flag
        // again when play begins.
        manager->ForceUpdate();
        manager->CanUpdate = false;
    }

    // Stays null when the component for the chosen layout is missing, and the spawner is then set
    // up without a position logic.
    AISpawnPositionLogic* logic = nullptr;
    AISpawnPositionLogicLevelDesign* ld = spawnPositionLogicLevelDesign.Get();
    AISpawnPositionLogicInfinite* endless = spawnPositionLogicInfinite.Get();
    // Each branch enables the logic of its own layout and disables the other, so a switch of
    // layout between runs does not leave both enabled.
    if (levelDesignMode) {
        if (ld) {
            ld->Setup(player);
            ld->SetEnabled(true);
            logic = ld;
        }
        if (endless) endless->SetEnabled(false);
        LinkSetLevelDesignSpawnPositions();
    } else {
        if (endless) {
            endless->Setup(player);
            endless->SetEnabled(true);
            logic = endless;
        }
        if (ld) ld->SetEnabled(false);
    }

    if (AILevelSpawner* spawner = aiLevelSpawner.Get()) {
        const CoreDef* core = GetCoreDef();
        const int32_t extra = core ? core->endStageAddAi : 0;
        // Without a level definition the boss gets 100 hit points and the enemy list is null. The
        // lambda reads the stage each time it is called, so it follows stage changes, while extra
        // is fixed at this set-up.
        spawner->Setup(CurrentLevelIdx, player, bossTemplate, CurrentLevelDef ? CurrentLevelDef->bossHp : 100,
                       logic, CurrentLevelDef ? &CurrentLevelDef->ais : nullptr, [this, extra]() -> int32_t {
                           StagesController* stages = stagesController.Get();
                           if (!stages || !stages->CurrentStage) return 0;
                           // Summed wide and clamped: authored counts near the type's limit
                           // must not overflow.
                           const int64_t left =
                               int64_t(stages->CurrentStage->aiKillCount) + extra - stages->CurrentAiKilled;
                           // With a kill count of 20, an extra of 5 and 8 enemies killed, 17 are
                           // left. The result is not cut off at zero: 30 kills would give -5.
                           return int32_t(std::clamp<int64_t>(left, INT32_MIN, INT32_MAX));
                       });
    }
}

// Needs the ground of the current section to exist already; without it, or without the
// level-design logic, the spawn positions stay as they were.
void CoreController::LinkSetLevelDesignSpawnPositions() {
    AISpawnPositionLogicLevelDesign* ld = spawnPositionLogicLevelDesign.Get();
    GroundGenerator* g = CurrentGround();
    if (ld && g) ld->SetElligibleSpawnPositions(g->GetValidTileWorldPositions());
}

void CoreController::LinkStartFirstStage() {
    if (AIManager* manager = AIManager::Instance()) manager->CanUpdate = true;
    // Only bosses inside the section being played are set up here, not those of other sections.
    if (Section* section = CurrentSection()) {
        std::vector<BossSpawnAI*> bosses;
        section->GetComponentsInChildren(bosses);
        for (BossSpawnAI* b : bosses) {
            b->Setup(CurrentPlayer.Get());
            // Written after Setup, so the boss starts with its full cooldown whatever Setup left
            // in the field.
            b->currentSpawnCooldown = b->spawnCooldown;
        }
    }
    StagesController* stages = stagesController.Get();
    if (AILevelSpawner* spawner = aiLevelSpawner.Get())
        spawner->StartStage(stages && stages->CurrentStage ? stages->CurrentStage->wavesDef.Get() : nullptr,
                            false);
}

// Unlike the first stage, this touches neither the enemy manager nor the section's bosses, which
// are already running. With no current stage the spawner receives null waves.
void CoreController::LinkStartStage() {
    StagesController* stages = stagesController.Get();
    if (AILevelSpawner* spawner = aiLevelSpawner.Get())
        spawner->StartStage(stages && stages->CurrentStage ? stages->CurrentStage->wavesDef.Get() : nullptr,
                            true);
}

void CoreController::LinkStopSpawner(bool clearAis) {
    AILevelSpawner* spawner = aiLevelSpawner.Get();
    if (!spawner) return;
    if (clearAis) spawner->ClearAis();
    spawner->Stop();
    // The logic is asked of the spawner, so the one that was handed over at set-up is stopped,
    // whichever layout is in use.
    if (AISpawnPositionLogic* logic = spawner->SpawnPositionLogic()) logic->Stop();
}

// A scene without an enemy manager counts as having no living enemy.
bool CoreController::LinkNoLivingEnemy() const {
    AIManager* manager = AIManager::Instance();
    return !manager || manager->allAis.empty();
}

// ---- pickups

void CoreController::LinkDropPickups(AI* ai) {
    PickupsController* pickups = pickupController.Get();
    if (!pickups || !ai) return;
    // Position, count, radius, rate and type are all read from the enemy, so this has to be called
    // while its object still exists.
    pickups->SpawnPickup(ai->GetTransform().Position(), ai->forcePickupCount, ai->radiusPickupSpawn,
                         dynamicCont.Get(), ai->pickupDropRate, ai->pickupType);
}

void CoreController::LinkSpawnPickup(const Engine::TemplateRef& prefab, const Engine::Vector3& position,
                                     int32_t qty) {
    if (!prefab) return;
    Pickup* pickup = nullptr;
    // The pickups controller is preferred. Without it the template is instantiated directly and
    // then moved to the position, and the pickup is null if the template has no Pickup component.
    if (PickupsController* pickups = pickupController.Get()) {
        pickup = pickups->SpawnPickup(prefab, dynamicCont.Get(), position, 0);
    } else if (Engine::SceneObject* obj = Instantiate(prefab, Engine::Vector3::Zero())) {
        obj->GetTransform().SetPosition(position);
        pickup = obj->GetComponent<Pickup>();
    }
    // A negative quantity keeps the pickup's own amount, while zero is a real value and is
    // applied.
    if (pickup && qty >= 0) pickup->qty = qty;
}

void CoreController::LinkCatchPickup(Pickup* p) {
    if (!p) return;
    Player* player = CurrentPlayer.Get();
    switch (p->type) {
    case PickupType::PT_COIN:
        currenciesController->WinCurrency(p->qty, &p->Object());
        break;
    case PickupType::PT_BUFF:
        // The cast guards against a pickup whose type says buff but whose component is another
        // class. A BuffPickup with no buff set ends in the same error branch.
        if (auto* buff = dynamic_cast<BuffPickup*>(p); buff && buff->buff) {
            if (BuffsHandler* handler = player ? player->buffsHandler.Get() : nullptr)
                handler->StartBuff(*buff->buff, &p->GetTransform());
        } else {
            Engine::Log::Error("Pickup with PT_BUFF type without script BuffPickup");
        }
        break;
    case PickupType::PT_XP:
        if (PlayerLevelHandler* level = player ? player->levelHandler.Get() : nullptr) level->WinXp(p->qty);
        break;
    case PickupType::PT_PICKUP_SPAWNER:
        if (PickupsController* pickups = pickupController.Get()) pickups->Burst(*p);
        break;
    case PickupType::PT_CHEST_KEY:
        if (IChestRoomHook* chest = ChestRoom()) chest->OnWinChestKey(p->qty, &p->Object());
        break;
    case PickupType::PT_CITY_COIN:
        currenciesController->WinCityCurrency(p->qty, &p->Object());
        break;
    // These types give nothing at this point, but they still leave the switch normally and are
    // removed below like the others.
    case PickupType::PT_WEAPON:
    case PickupType::PT_CHEST:
        break;
    }
    // Removal comes last because the cases above still read the pickup's quantity, object and
    // transform.
    if (PickupsController* pickups = pickupController.Get()) pickups->RemovePickup(p);
}

// ---- publisher

void CoreController::TryUpdateAdsConfiguration() {
    if (!RunFeatures::IsActive(RunFeatures::AdsProgression)) return;
    const CoreDef* core = GetCoreDef();
    if (!core || !core->adsConfiguration) return;
    const AdConfiguration& conf = core->adsConfiguration->GetConfForLevel(int32_t(CurrentLevelIdx));
    // A level whose pacing is similar to the last one stored sends nothing to the publisher. On
    // the first call the optional is empty, so the configuration is always stored.
    if (currentAdConfiguration && currentAdConfiguration->IsSimilarTo(conf)) return;
    currentAdConfiguration = conf;
    MetaServices* services = MetaServices::Instance();
    if (IPublisherKit* kit = services ? services->Kit() : nullptr)
        kit->SetInterstitialsConditions(conf.ToConditions());
}

} // namespace Wavecity
