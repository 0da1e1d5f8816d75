#pragma once
// The chest room's tuning: how kills drop keys, how many keys open the room, how many chests a visit
// shows, what a chest gives and what the rewarded video adds.
#include "engine/assets/Asset.h"
#include "engine/scene/Fields.h"
#include "toolkit/random/RandomPoolElement.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Wavecity {

// What a chest pays in. New kinds of chest reward go here, each granted by ChestRoomVisit.
enum class ChestRewardType : int32_t { CURRENCY = 0, CITY_CURRENCY = 1 };
WAVECITY_ENUM_NAMES(ChestRewardType, CURRENCY, CITY_CURRENCY)

struct CurrencyReward {
    int32_t currencies = 0;
    ChestRewardType type = ChestRewardType::CURRENCY;
    // The picture on the opened chest (a sprite name); empty: the chest's default one.
    std::string thumbnail;

    void VisitFields(Engine::FieldVisitor& v) {
        v.Field("currencies", currencies, Engine::FieldRule::AtLeast(0));
        v.Field("type", type);
        v.Field("thumbnail", thumbnail);
    }
};

struct WinCurrenciesPoolElem : Toolkit::RandomPoolElement<CurrencyReward> {
    using RandomPoolElement::RandomPoolElement;
};

struct RewardsDef {
    std::vector<WinCurrenciesPoolElem> currencyRewardUnlocks;
    float winBestRewardRatio = 0.05f;

    void VisitFields(Engine::FieldVisitor& v) {
        v.Field("currencyRewardUnlocks", currencyRewardUnlocks);
        v.Field("winBestRewardRatio", winBestRewardRatio, Engine::FieldRule::Range(0, 1));
    }
};

struct ChestRoomDef : Engine::Asset {
    WAVECITY_ASSET(ChestRoomDef)

    // Keys kills can drop in one run, and the chance of each kill to drop one.
    int32_t maxKeyPerLevel = 1;
    float killSpawnKeyChance = 0.1f;
    // The key pickup spawned at the killed enemy.
    Engine::TemplateRef keyPrefab;
    int32_t nbrKeyForHaveChestRoom = 3;
    RewardsDef rewardsPool;
    int32_t numberOfChests = 9;
    int32_t gainedAttemptsOnRewardedAd = 3;

    void VisitFields(Engine::FieldVisitor& v) override {
        v.Field("maxKeyPerLevel", maxKeyPerLevel, Engine::FieldRule::AtLeast(0));
        v.Field("killSpawnKeyChance", killSpawnKeyChance, Engine::FieldRule::Range(0, 1));
        v.Field("keyPrefab", keyPrefab);
        v.Field("nbrKeyForHaveChestRoom", nbrKeyForHaveChestRoom, Engine::FieldRule::AtLeast(1));
        v.Field("rewardsPool", rewardsPool);
        v.Field("numberOfChests", numberOfChests, Engine::FieldRule::Range(1, 64));
        v.Field("gainedAttemptsOnRewardedAd", gainedAttemptsOnRewardedAd, Engine::FieldRule::AtLeast(0));
    }
    void Validate(Engine::FieldValidation& v) const override {
        if (rewardsPool.currencyRewardUnlocks.empty())
            v.Fail("rewardsPool.currencyRewardUnlocks", "a chest needs something to give");
    }
};

} // namespace Wavecity
