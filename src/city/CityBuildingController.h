#pragma once
// The progress of the cities: which building comes next, what it costs, payments towards it, its
// levels, and the completion of a city, all kept in the saved data's cityData and saved at every
// change. Buildings are built one after another in build order, and only in a city whose world is
// unlocked; completing the city of the highest unlocked world is what opens the next world (the
// application controller listens to onCityCompleted).
//
// One controller serves the whole session (CityBuildingService owns it); the city instance it works
// on lives in the city scene and is replaced when the scene shows another world.
#include "engine/core/Event.h"
#include "engine/scene/Component.h"
#include "meta/CityWorlds.h"
#include "meta/Inventory.h"
#include "meta/SavedData.h"

#include <cstdint>
#include <functional>
#include <string>

namespace Engine {
class ObjectTemplate;
class SceneObject;
} // namespace Engine

namespace Wavecity {
class AppInventoryController;
class SavedDataController;
} // namespace Wavecity

namespace Wavecity::CityBuilding {

class Building;
class City;
struct CityBuildingDef;

// What the controller works with, handed by its owner.
struct CityBuildingContext {
    SavedDataController* saved = nullptr;
    AppInventoryController* inventory = nullptr;
    const CityBuildingDef* def = nullptr;
    // The city template of the level being played; null when it has none.
    std::function<const Engine::ObjectTemplate*()> playingCity;
    // Offers a rewarded video; the callback hears whether it was watched. Empty: no video to offer.
    std::function<void(std::function<void(bool)>)> rewardedVideo;
    // Now, in UTC ticks.
    std::function<int64_t()> utcNow;
};

class CityBuildingController {
public:
    explicit CityBuildingController(CityBuildingContext context);

    static bool IsFeatureActive();

    // ---- the city shown
    // Builds the playing level's city under `container`; `unlocked`: its world may be built.
    void Init(Engine::SceneObject& container, bool unlocked);
    void SelectCity(const Engine::ObjectTemplate& city, Engine::SceneObject& container);
    void SelectBuilding(Building* building);
    void QuitRoom() { SelectBuilding(nullptr); }
    void UpdateGroups();
    void UpdateCity();
    City* CurrentCity() const;
    Building* CurrentBuilding() const;
    bool CurrentCityUnlocked = false;
    // The city instance is gone (the scene replaced it).
    void ForgetCity();

    // ---- records
    CityData& GetCityData(const std::string& cityId);
    BuildingData& GetBuildingData(const std::string& cityId, const std::string& buildingId);
    BuildingData& GetBuildingData(Building& building);

    // ---- costs and payments
    bool HasUpgrade(Building& building);
    SavedDataTU GetUpgradeBuildingCost(Building& building);
    SavedDataTU GetUpgradeBuildingRemainingCost(Building& building);
    bool CanPayUpgrade(Building& building);
    bool CanPayRemainingUpgrade(Building& building);
    bool CanPartialPay(Building& building, int64_t qty);
    // The building may be paid for now: it is in the city shown, whose world is unlocked, and every
    // building before it in build order stands.
    bool MayBuild(Building& building);
    bool TryPartialPayBuilding(Building& building, int32_t qty, bool free);
    // Pays what is left of the level's cost (what was paid already counts) and levels up.
    bool TryUpgradeBuilding(Building& building);
    bool ForceUpgradeRoom(Building& building);
    void OnSelectBuilding(Building& building);

    // ---- progress
    Building* GetNextBuildingToBuild();
    bool IsBuildingLevelFinished(Building& building, int32_t level);
    bool IsCurrentCityComplete();
    void CompleteCity(const std::string& cityId, bool notify);
    bool IsCityCompleted(const std::string& cityId);
    int64_t GetCompleteCurrentCityCost();
    float GetCurrentCityProgression(int32_t level);
    int64_t GetPaidCityCost(int32_t level);
    int64_t GetTotalCityCost(int32_t level);
    bool CanUpgradeCurrent();
    bool ShouldShowNotif();
    bool WasCityEverOpened();
    void OnCityOpen();
    void OnGameStart();
    std::string notifBuildingId;

    Engine::Event<> onBuildingChanged;
    Engine::Event<> onBuildingUpgraded;
    Engine::Event<> onCityCompleted;

    CityBuildingData& Data();
    const CityBuildingContext& Context() const { return context; }

private:
    void Save();
    // Moves qty city coins (none when free) from the inventory into the building's paid, saved.
    bool TakeCoins(Building& building, int32_t qty, bool free);
    int32_t LevelCost(Building& building, int32_t level) const;
    CityProgress Progress(int32_t level);
    CityBuildingContext context;
    Engine::ComponentHandle<City> city;
    Engine::ComponentHandle<Building> currentBuilding;
};

} // namespace Wavecity::CityBuilding
