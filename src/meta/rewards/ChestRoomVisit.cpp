/*
 * Keeps a visit's count of openings in step with the keys in the inventory. Open draws a reward
 * from the controller, grants it, reveals the chest and pays the key; GrantMoreAttempts raises the
 * count and the keys together, so that the extra openings can be paid too. The queries only read
 * this state.
 */
#include "meta/rewards/ChestRoomVisit.h"

#include "meta/AppInventoryController.h"

namespace Wavecity {

// The keys are counted once, here: keys won elsewhere during the visit add no opening. Without a
// definition there are no chests, so Finished is true at once.
ChestRoomVisit::ChestRoomVisit(ChestRoomController& chestRoom)
    : room(chestRoom), openingsLeft(chestRoom.GetChestKeysCount()) {
    const ChestRoomDef* def = room.Def.Get();
    chests.resize(def ? size_t(def->numberOfChests) : 0);
}

bool ChestRoomVisit::CanOpen(size_t chest) const {
    return chest < chests.size() && !chests[chest].revealed && openingsLeft > 0;
}

const ChestRoomVisit::Chest* ChestRoomVisit::Open(size_t chest, Engine::SceneObject* origin) {
    if (!CanOpen(chest)) return nullptr;
    ChestRoomController::Reward reward = room.GetReward();
    reward.hasBestReward = false; // a teaser only: nothing more is granted for it
    const CurrencyReward& currency = reward.currencyReward;
    if (AppInventoryController* inventory = room.appInventoryController.Get()) {
        switch (currency.type) {
        case ChestRewardType::CURRENCY:
            inventory->OnWinCurrency(currency.currencies, origin);
            break;
        case ChestRewardType::CITY_CURRENCY:
            inventory->OnWinCityCurrency(currency.currencies, origin);
            break;
        }
    }
    chests[chest].revealed = true;
    // A copy, since `currency` refers to the local `reward`.
    chests[chest].reward = currency;
    ++opened;
    --openingsLeft;
    // A key that cannot be paid (spent elsewhere meanwhile) ends the openings.
    if (!room.PayChestRoomKey(1)) openingsLeft = 0;
    // The pointer stays valid as long as the visit: `chests` is sized only in the constructor.
    return &chests[chest];
}

bool ChestRoomVisit::Finished() const {
    if (openingsLeft <= 0) return true;
    for (const Chest& chest : chests)
        if (!chest.revealed) return false;
    return true;
}

bool ChestRoomVisit::CanOfferMoreAttempts(bool rewardedVideoAvailable) const {
    if (openingsLeft > 0 || moreAttemptsUsed || !rewardedVideoAvailable || GainedAttempts() <= 0)
        return false;
    for (const Chest& chest : chests)
        if (!chest.revealed) return true;
    return false;
}

int32_t ChestRoomVisit::GainedAttempts() const {
    const ChestRoomDef* def = room.Def.Get();
    // A gain of 0 also turns the offer off in CanOfferMoreAttempts.
    return def ? def->gainedAttemptsOnRewardedAd : 0;
}

void ChestRoomVisit::GrantMoreAttempts(Engine::SceneObject* origin) {
    if (moreAttemptsUsed) return;
    moreAttemptsUsed = true;
    const int32_t gained = GainedAttempts();
    openingsLeft += gained;
    room.OnWinChestKey(gained, origin);
}

} // namespace Wavecity
