/*
 * Decides which kills drop a chest room key, keeps the keys won in the player's inventory and
 * draws the room's rewards. The count of keys dropped in the run is separate from the inventory's:
 * NewGame resets the first, and the second decides whether the room is shown. Without a definition
 * no key drops and the room stays hidden, while GetReward throws.
 */
#include "meta/rewards/ChestRoomController.h"

#include "gamecore/RunFeatures.h"
#include "meta/AppInventoryController.h"
#include "toolkit/features/ABFeatures.h"
#include "toolkit/random/RandomExtensions.h"
#include "toolkit/random/RandomPoolUtils.h"

#include <stdexcept>

namespace Wavecity {

void ChestRoomController::VisitFields(Engine::FieldVisitor& v) {
    v.Field("Def", Def);
    v.Field("appInventoryController", appInventoryController);
}

bool ChestRoomController::IsFeatureActive() {
    return RunFeatures::IsActive(Toolkit::ABFeatures::CHEST_ROOM);
}

void ChestRoomController::Init(AppInventoryController* inventory, const ChestRoomDef* def) {
    appInventoryController = Engine::HandleOf(inventory);
    Def = Engine::AssetRef<ChestRoomDef>(def);
}

const ChestRoomDef& ChestRoomController::DefOrThrow() const {
    const ChestRoomDef* def = Def.Get();
    if (!def) throw std::logic_error("ChestRoomController: no chest room definition is set");
    return *def;
}

// Made on first use; a generator that is already set is kept.
Toolkit::Random& ChestRoomController::Rng() {
    if (!random) random = std::make_unique<Toolkit::Random>();
    return *random;
}

void ChestRoomController::NewGame() {
    currentGameKeyCount = 0;
}

bool ChestRoomController::ShouldSpawnKeyOnKill() {
    const ChestRoomDef* def = Def.Get();
    // No draw once the run's keys have dropped, so the kills after them draw nothing.
    if (!def || !IsFeatureActive() || currentGameKeyCount >= def->maxKeyPerLevel) return false;
    // At a chance of 0.1, a draw of 0.08 drops a key and one of 0.35 does not.
    if (Toolkit::RandomExtensions::MinMax(Rng(), 0.0f, 1.0f) > def->killSpawnKeyChance) return false;
    ++currentGameKeyCount; // counted when decided, whether or not the key is caught
    return true;
}

void ChestRoomController::OnWinChestKey(int64_t count, Engine::SceneObject* origin) {
    // Raised before the keys are added, so listeners still read the old count from the inventory.
    onWinChestKey.Raise(int32_t(count), origin);
    WinChestKey(count);
}

Engine::TemplateRef ChestRoomController::KeyPrefab() const {
    const ChestRoomDef* def = Def.Get();
    return def ? def->keyPrefab : Engine::TemplateRef();
}

int64_t ChestRoomController::GetChestKeysCount() const {
    const AppInventoryController* inventory = appInventoryController.Get();
    return inventory ? inventory->GetCount(SavedDataTUType::CHEST_ROOM_KEY) : 0;
}

bool ChestRoomController::HaveMaxNbrKey() const {
    const ChestRoomDef* def = Def.Get();
    // Keys beyond the needed number still count: with 3 needed, 4 keys also show the room.
    return def && GetChestKeysCount() >= def->nbrKeyForHaveChestRoom;
}

bool ChestRoomController::ShouldDisplayChestRoom() const {
    return IsFeatureActive() && HaveMaxNbrKey();
}

void ChestRoomController::WinChestKey(int64_t count) {
    if (AppInventoryController* inventory = appInventoryController.Get())
        inventory->AddReward(SavedDataTU(SavedDataTUType::CHEST_ROOM_KEY, count));
}

bool ChestRoomController::PayChestRoomKey(int64_t cost) {
    // A cost of 0 or less succeeds without touching the inventory, even when none is set.
    if (cost <= 0) return true;
    AppInventoryController* inventory = appInventoryController.Get();
    return inventory && inventory->PayCost(SavedDataTU(SavedDataTUType::CHEST_ROOM_KEY, cost));
}

ChestRoomController::Reward ChestRoomController::GetReward() {
    const RewardsDef& pool = DefOrThrow().rewardsPool;
    Reward reward;
    // The currency is drawn before the best reward, from the same generator; swapping the two
    // would change the rewards a given seed produces. The best reward is decided apart from the
    // currency: at a ratio of 0.2, a draw of 0.15 wins it. No keys are paid here.
    reward.currencyReward = Toolkit::RandomPoolUtils::DrawElementFromPool(Rng(), pool.currencyRewardUnlocks);
    reward.hasBestReward = Toolkit::RandomExtensions::MinMax(Rng(), 0.0f, 1.0f) <= pool.winBestRewardRatio;
    return reward;
}

} // namespace Wavecity
