#pragma once
// Everything the player has won and chosen, and the device settings, as one record that lives in
// memory for the whole session and is written whole to save.json. Each record lists its members once
// (Visit), in the order the file holds them; the same list serves writing and reading.
//
// Reading builds a record with its constructed values and lays every member found in the file over
// it: members missing from the file keep their constructed values, members the file has and the
// record lacks are ignored, and a member of the wrong kind makes the whole file unreadable.
#include "meta/Inventory.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace Wavecity {

// A save file that cannot be taken as it is: the message says where and why.
class SavedDataError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct MetaItemSavedData {
    std::string id;
    int32_t level = 0; // 0: not owned
    template <typename V>
    void Visit(V& v) {
        v("id", id);
        v("level", level);
    }
};

struct MetaItemsSavedData {
    std::vector<MetaItemSavedData> items;
    std::vector<std::string> forcedUnlockedCoreItems;
    template <typename V>
    void Visit(V& v) {
        v("items", items);
        v("forcedUnlockedCoreItems", forcedUnlockedCoreItems);
    }
};

// One owned-or-not entry of a customizable (skin, pet, weapon, special attack, buff).
struct CustomizableDataBase {
    std::string id;
    bool forceUnlock = false;
    bool unlocked = false;
    template <typename V>
    void Visit(V& v) {
        v("id", id);
        v("forceUnlock", forceUnlock);
        v("unlocked", unlocked);
    }
};
struct PlayerSkinData : CustomizableDataBase {};
struct PetData : CustomizableDataBase {};
struct SpecialAttackData : CustomizableDataBase {};
struct BuffData : CustomizableDataBase {};
struct WeaponData : CustomizableDataBase {
    int32_t ammunitions = 0;
    template <typename V>
    void Visit(V& v) {
        CustomizableDataBase::Visit(v);
        v("ammunitions", ammunitions);
    }
};

template <typename Data>
struct CustomizablesDataBase {
    std::string currentId; // "" : none chosen
    std::vector<Data> customizablesList;
    template <typename V>
    void Visit(V& v) {
        v("currentId", currentId);
        v("customizablesList", customizablesList);
    }
};
struct PlayerSkinsData : CustomizablesDataBase<PlayerSkinData> {};
struct PetsData : CustomizablesDataBase<PetData> {};
struct SpecialAttacksData : CustomizablesDataBase<SpecialAttackData> {};
struct BuffsData : CustomizablesDataBase<BuffData> {};
struct WeaponsData : CustomizablesDataBase<WeaponData> {
    int32_t selectedSpecialWeaponIndex = 0;
    // The run's special weapon (a weapon definition's name); never stored in the file.
    std::string special;
    template <typename V>
    void Visit(V& v) {
        CustomizablesDataBase::Visit(v);
        v("selectedSpecialWeaponIndex", selectedSpecialWeaponIndex);
    }
};

struct LeaderBoardData {
    int32_t currentRank = -1; // -1: not placed yet
    int32_t currentScore = 0;
    template <typename V>
    void Visit(V& v) {
        v("currentRank", currentRank);
        v("currentScore", currentScore);
    }
};

struct WorldRewardData {
    int32_t maxWorldIdx = 0;
    float maxWorldProgress = 0;
    template <typename V>
    void Visit(V& v) {
        v("maxWorldIdx", maxWorldIdx);
        v("maxWorldProgress", maxWorldProgress);
    }
};

struct BuildingData {
    std::string buildingId;
    int32_t currentLevel = 0;
    int32_t paid = 0;
    template <typename V>
    void Visit(V& v) {
        v("buildingId", buildingId);
        v("currentLevel", currentLevel);
        v("paid", paid);
    }
};

struct CityData {
    std::string cityId;
    std::vector<BuildingData> buildings;
    bool completed = false;
    template <typename V>
    void Visit(V& v) {
        v("cityId", cityId);
        v("buildings", buildings);
        v("completed", completed);
    }
};

struct CityBuildingData {
    std::vector<CityData> cities;
    bool autoOpened = false;
    int64_t lastOpenTime = -1;              // UTC ticks; -1: never
    int64_t remainingGamesToShowPopup = -1; // -1: not set yet
    std::string currentCityId;
    std::string currentBuildingId;
    template <typename V>
    void Visit(V& v) {
        v("cities", cities);
        v("autoOpened", autoOpened);
        v("lastOpenTime", lastOpenTime);
        v("remainingGamesToShowPopup", remainingGamesToShowPopup);
        v("currentCityId", currentCityId);
        v("currentBuildingId", currentBuildingId);
    }
};

// How the game's window shows on the desktop.
inline constexpr std::string_view kWindowModeWindowed = "windowed";
inline constexpr std::string_view kWindowModeFullscreen = "fullscreen";
// A window without a frame that covers the screen.
inline constexpr std::string_view kWindowModeBorderless = "borderless";

struct SavedData {
    int64_t playingLevel = -1; // -1: not chosen yet
    MetaItemsSavedData metaItems;
    SavedDataInventory inventory;
    PlayerSkinsData playerSkins;
    PetsData petsData;
    WeaponsData weaponsData;
    std::string currentWeapon;
    SpecialAttacksData specialAttacksData;
    BuffsData buffsData;
    int64_t lastIdleGetTime = -1; // UTC ticks; -1: never
    LeaderBoardData leaderBoard;
    CityBuildingData cityData;
    WorldRewardData worldRewardsData;
    bool vibrationEnabled = true;
    bool audioEnabled = false;
    bool joystickEnabled = false;
    bool hasAskedNotificationPermission = false;
    // Settings of the desktop game, after the ones above (docs/SAVE.md gives their defaults).
    float musicVolume = 1;
    float effectsVolume = 1;
    std::string language; // a language code; "": the device's
    std::string windowMode{kWindowModeWindowed};
    float interfaceScale = 1;
    bool damageNumbers = true;
    bool screenShake = true;

    template <typename V>
    void Visit(V& v) {
        v("playingLevel", playingLevel);
        v("metaItems", metaItems);
        v("inventory", inventory);
        v("playerSkins", playerSkins);
        v("petsData", petsData);
        v("weaponsData", weaponsData);
        v("currentWeapon", currentWeapon);
        v("specialAttacksData", specialAttacksData);
        v("buffsData", buffsData);
        v("lastIdleGetTime", lastIdleGetTime);
        v("leaderBoard", leaderBoard);
        v("cityData", cityData);
        v("worldRewardsData", worldRewardsData);
        v("vibrationEnabled", vibrationEnabled);
        v("audioEnabled", audioEnabled);
        v("joystickEnabled", joystickEnabled);
        v("hasAskedNotificationPermission", hasAskedNotificationPermission);
        v("musicVolume", musicVolume);
        v("effectsVolume", effectsVolume);
        v("language", language);
        v("windowMode", windowMode);
        v("interfaceScale", interfaceScale);
        v("damageNumbers", damageNumbers);
        v("screenShake", screenShake);
    }
};

// The file's text: one line of JSON, members in their order, every member every time.
std::string SavedDataToText(const SavedData& data);
nlohmann::ordered_json SavedDataToJson(const SavedData& data);
// The record a file holds, over a constructed one. Throws SavedDataError naming the member and the
// reason (not JSON, nested too deep, a member of the wrong kind, inventory lists of unequal length,
// an inventory key given twice).
SavedData SavedDataFromText(std::string_view text);

} // namespace Wavecity
