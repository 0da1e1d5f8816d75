/*
 * Runs city progress on top of the saved data: it instantiates the played level's city, picks the
 * next building, takes coins and raises levels. A payment goes through MayBuild and TakeCoins to
 * ForceUpgradeRoom, which raises the level, refreshes the looks, selects the next building and,
 * once they all stand, completes the city. Records are found by city name and building id and are
 * created on first lookup, so the instance must bear its template's name. SelectCity has to run
 * before anything that needs the current city; without one, the queries return null, false or
 * default figures.
 */
#include "city/CityBuildingController.h"

#include "city/Building.h"
#include "city/City.h"
#include "city/CityBuildingDef.h"
#include "city/CityProgress.h"
#include "engine/assets/Instantiate.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/core/Log.h"
#include "engine/scene/SceneObject.h"
#include "meta/AppInventoryController.h"
#include "meta/SavedDataController.h"
#include "toolkit/features/ABFeatures.h"
#include "toolkit/features/ABFeaturesController.h"

#include <algorithm>
#include <stdexcept>

namespace Wavecity::CityBuilding {

CityBuildingController::CityBuildingController(CityBuildingContext c) : context(std::move(c)) {
    if (!context.saved || !context.inventory)
        throw std::logic_error("CityBuildingController: needs the saved data and the inventory");
}

bool CityBuildingController::IsFeatureActive() {
    Toolkit::ABFeaturesController* features = Toolkit::ABFeaturesController::Instance();
    return features && features->IsFeatureActive(Toolkit::ABFeatures::CITY_BUILDING, true);
}

CityBuildingData& CityBuildingController::Data() {
    return context.saved->GetSavedData().cityData;
}

void CityBuildingController::Save() {
    context.saved->SaveData();
}

City* CityBuildingController::CurrentCity() const {
    return city.Get();
}

Building* CityBuildingController::CurrentBuilding() const {
    return currentBuilding.Get();
}

void CityBuildingController::ForgetCity() {
    city = {};
    currentBuilding = {};
}

// ---- the city shown

void CityBuildingController::Init(Engine::SceneObject& container, bool unlocked) {
    CurrentCityUnlocked = unlocked;
    if (!IsFeatureActive()) return;
    const Engine::ObjectTemplate* playing = context.playingCity ? context.playingCity() : nullptr;
    if (!playing) {
        Engine::Log::Warning("the level being played has no city");
        return;
    }
    // The order matters: the next building is searched in the city just made, and the groups read
    // the selection when they paint themselves.
    SelectCity(*playing, container);
    SelectBuilding(GetNextBuildingToBuild());
    UpdateGroups();
    // A negative countdown means it was never set. Once filled from the definition it runs down to
    // 0 and stays there, so this branch does not refill it.
    if (Data().remainingGamesToShowPopup < 0) {
        Data().remainingGamesToShowPopup = context.def ? context.def->popupEveryXGames : 0;
        Save();
    }
}

void CityBuildingController::SelectCity(const Engine::ObjectTemplate& source,
                                        Engine::SceneObject& container) {
    Data().currentCityId = source.Name();
    Save();
    Engine::SceneObject* instance = Engine::Instantiate(source, container.GetScene(), &container, true);
    // Building records are looked up by the city's name, so the name has to be set before
    // UpdateCity below reads or creates them.
    instance->SetName(source.Name());
    City* c = instance->GetComponent<City>();
    if (!c) throw std::logic_error("city template '" + source.Id() + "' has no City at its root");
    city = Engine::HandleOf(c);
    currentBuilding = {};
    for (Building* b : c->Buildings()) {
        // Each request of this control pays a single coin, and a real one: the last argument keeps
        // it from being free.
        b->onTryUpgrade.Subscribe(b, [this, b] { TryPartialPayBuilding(*b, 1, false); });
        b->onForceUpgrade.Subscribe(b, [this, b] { ForceUpgradeRoom(*b); });
        b->onSelect.Subscribe(b, [this, b] { OnSelectBuilding(*b); });
    }
    UpdateCity();
}

// A null building clears the selection but leaves the last saved id in place; listeners are told
// in both cases.
void CityBuildingController::SelectBuilding(Building* building) {
    currentBuilding = Engine::HandleOf(building);
    if (building) Data().currentBuildingId = building->id;
    onBuildingChanged.Raise();
}

void CityBuildingController::UpdateGroups() {
    City* c = CurrentCity();
    if (!c) return;
    std::vector<BuildingGroups*> groups;
    c->GetComponentsInChildren(groups, true);
    for (BuildingGroups* g : groups)
        g->Setup(*this);
}

void CityBuildingController::UpdateCity() {
    City* c = CurrentCity();
    if (!c) return;
    Building* next = GetNextBuildingToBuild();
    for (Building* b : c->Buildings()) {
        const BuildingData& data = GetBuildingData(*b);
        float ratio = 1;
        if (HasUpgrade(*b)) {
            // The fraction paid towards the next level: 30 of 120 coins gives 0.25. HasUpgrade
            // keeps the level in range and the level's validation demands a positive cost, so the
            // divisor is not 0. A building with no level left keeps ratio 1.
            ratio = float(data.paid) / float(LevelCost(*b, data.currentLevel));
            // The next building shows as started even with nothing paid.
            if (b == next && data.paid == 0) ratio = 0.001f;
        }
        // In a city that may not be built the ratio is forced to 0, whatever was paid.
        b->UpdateState(data.currentLevel, CurrentCityUnlocked ? ratio : 0);
    }
}

// ---- records

CityData& CityBuildingController::GetCityData(const std::string& cityId) {
    // Asking about an unknown city adds a record and saves, so even IsCityCompleted can write. The
    // result refers into a vector: do not hold it across a lookup that may add another city.
    std::vector<CityData>& cities = Data().cities;
    for (CityData& c : cities)
        if (c.cityId == cityId) return c;
    cities.push_back(CityData{cityId, {}, false});
    Save();
    return cities.back();
}

BuildingData& CityBuildingController::GetBuildingData(const std::string& cityId,
                                                      const std::string& buildingId) {
    CityData& c = GetCityData(cityId);
    if (c.completed) {
        // Completed cities keep no building records: every building stands at level 1.
        static thread_local BuildingData built;
        // One scratch record per thread, overwritten by the next lookup in a completed city.
        // Changes made through it do not reach the saved data.
        built = BuildingData{buildingId, 1, 0};
        return built;
    }
    // The reference returned from here on lasts until a building is added to this city or
    // CompleteCity clears the list.
    for (BuildingData& b : c.buildings)
        if (b.buildingId == buildingId) return b;
    c.buildings.push_back(BuildingData{buildingId, 0, 0});
    Save();
    return c.buildings.back();
}

BuildingData& CityBuildingController::GetBuildingData(Building& building) {
    City* c = building.GetCity();
    return GetBuildingData(c ? c->Name() : std::string(), building.id);
}

// ---- costs and payments

int32_t CityBuildingController::LevelCost(Building& building, int32_t level) const {
    // Past the last level the cost is 0, so a fully upgraded building has nothing left to pay.
    if (level < 0 || level >= int32_t(building.levels.size())) return 0;
    return building.levels[size_t(level)].upgradeCost;
}

bool CityBuildingController::HasUpgrade(Building& building) {
    return GetBuildingData(building).currentLevel < int32_t(building.levels.size());
}

SavedDataTU CityBuildingController::GetUpgradeBuildingCost(Building& building) {
    return {SavedDataTUType::CITY_CURRENCY, LevelCost(building, GetBuildingData(building).currentLevel)};
}

SavedDataTU CityBuildingController::GetUpgradeBuildingRemainingCost(Building& building) {
    const BuildingData& data = GetBuildingData(building);
    // Clamped at 0 for a record that holds more than the level costs: 150 paid towards 120 leaves
    // 0, not -30.
    const int64_t left = int64_t(LevelCost(building, data.currentLevel)) - data.paid;
    return {SavedDataTUType::CITY_CURRENCY, std::max<int64_t>(left, 0)};
}

bool CityBuildingController::CanPayUpgrade(Building& building) {
    return context.inventory->HasCost(GetUpgradeBuildingCost(building));
}

bool CityBuildingController::CanPayRemainingUpgrade(Building& building) {
    return context.inventory->HasCost(GetUpgradeBuildingRemainingCost(building));
}

bool CityBuildingController::CanPartialPay(Building& building, int64_t qty) {
    return HasUpgrade(building) && context.inventory->HasCost({SavedDataTUType::CITY_CURRENCY, qty});
}

// Walks the build order up to the building asked about and refuses at the first one still at level
// 0. With levels 1, 0, 0 the second building may be built and the third may not.
bool CityBuildingController::MayBuild(Building& building) {
    City* c = CurrentCity();
    if (!CurrentCityUnlocked || !c || building.GetCity() != c) return false;
    // Every building before it in build order stands.
    for (Building* b : c->Buildings()) {
        if (b == &building) return true;
        if (GetBuildingData(*b).currentLevel == 0) return false;
    }
    return false;
}

bool CityBuildingController::TakeCoins(Building& building, int32_t qty, bool free) {
    BuildingData& data = GetBuildingData(building);
    // The coins leave the inventory and enter the building in one save: a game stopped between two
    // saves would lose them otherwise.
    data.paid += qty;
    if (free || qty == 0 || context.inventory->PayCost({SavedDataTUType::CITY_CURRENCY, qty})) {
        // A free or empty payment does not go through PayCost, so the new amount is saved here.
        if (free || qty == 0) Save();
        return true;
    }
    data.paid -= qty;
    return false;
}

bool CityBuildingController::TryPartialPayBuilding(Building& building, int32_t qty, bool free) {
    // All refusals come before the coins are taken, since ForceUpgradeRoom makes the same checks
    // only after the payment and could not give the coins back.
    if (qty <= 0 || !HasUpgrade(building) || !MayBuild(building)) return false;
    if (!TakeCoins(building, qty, free)) return false;
    BuildingData& data = GetBuildingData(building);
    // With a cost of 120, a coin that brings the paid amount to 119 only refreshes the looks; the
    // next one reaches 120 and raises the level.
    if (data.paid < LevelCost(building, data.currentLevel)) {
        Save();
        onBuildingUpgraded.Raise();
        UpdateCity();
    } else {
        ForceUpgradeRoom(building);
    }
    return true;
}

bool CityBuildingController::TryUpgradeBuilding(Building& building) {
    if (!HasUpgrade(building) || !MayBuild(building)) return false;
    // What was paid towards this level already counts: only the rest is charged.
    const SavedDataTU remaining = GetUpgradeBuildingRemainingCost(building);
    if (!TakeCoins(building, int32_t(remaining.count), false)) return false;
    return ForceUpgradeRoom(building);
}

// Raises the level without taking coins, so callers settle the payment first, unless the upgrade
// is a gift such as a watched video.
bool CityBuildingController::ForceUpgradeRoom(Building& building) {
    if (!HasUpgrade(building) || !MayBuild(building)) return false;
    City* c = building.GetCity();
    const std::string cityId = c ? c->Name() : std::string();
    // Read before the level changes, so that a further upgrade in an already completed city does
    // not announce the completion again.
    const bool wasCompleted = GetCityData(cityId).completed;
    BuildingData& data = GetBuildingData(cityId, building.id);
    data.currentLevel += 1;
    Save();
    building.OnUpgrade();
    // Looks and selection follow the raised level, because both read it from the record.
    UpdateCity();
    SelectBuilding(GetNextBuildingToBuild());
    onBuildingUpgraded.Raise();
    // Completion comes last: it clears the building records, after which the reference taken above
    // is no longer valid.
    if (!wasCompleted && IsCurrentCityComplete()) CompleteCity(cityId, true);
    return true;
}

void CityBuildingController::OnSelectBuilding(Building& building) {
    // A building that already stands is just selected. One at level 0 is bought outright with the
    // remaining cost, or offered for a video when the coins fall short.
    if (GetBuildingData(building).currentLevel != 0) {
        SelectBuilding(&building);
        return;
    }
    // A locked world's city, or a building out of turn, cannot be bought.
    if (!HasUpgrade(building) || !MayBuild(building)) return;
    if (CanPayRemainingUpgrade(building)) {
        TryUpgradeBuilding(building);
        return;
    }
    if (!context.rewardedVideo) return;
    // The video may end after the city was replaced, so the callback holds a handle and does
    // nothing if the building is gone. ForceUpgradeRoom then checks again that it may be built.
    const Engine::ComponentHandle<Building> target = Engine::HandleOf(&building);
    context.rewardedVideo([this, target](bool watched) {
        if (Building* b = target.Get(); b && watched) ForceUpgradeRoom(*b);
    });
}

// ---- progress

bool CityBuildingController::IsBuildingLevelFinished(Building& building, int32_t level) {
    const BuildingData& data = GetBuildingData(building);
    if (level < data.currentLevel) return true;
    // LevelCost is 0 beyond the last level, so without this test an unpaid building there would
    // pass the comparison below.
    if (data.paid == 0) return false;
    return data.paid >= LevelCost(building, data.currentLevel);
}

Building* CityBuildingController::GetNextBuildingToBuild() {
    City* c = CurrentCity();
    if (!c) return nullptr;
    for (Building* b : c->Buildings())
        if (!IsBuildingLevelFinished(*b, 0)) return b;
    return nullptr;
}

// One level per building is enough; higher levels are not required. A city without buildings
// counts as complete.
bool CityBuildingController::IsCurrentCityComplete() {
    City* c = CurrentCity();
    if (!c) return false;
    for (Building* b : c->Buildings())
        if (GetBuildingData(*b).currentLevel == 0) return false;
    return true;
}

void CityBuildingController::CompleteCity(const std::string& cityId, bool notify) {
    CityData& c = GetCityData(cityId);
    c.completed = true;
    // The records can go because GetBuildingData answers level 1 for each building once the flag
    // is set.
    c.buildings.clear();
    Save();
    Engine::Log::Info("City {} completed", cityId);
    if (notify) onCityCompleted.Raise();
}

bool CityBuildingController::IsCityCompleted(const std::string& cityId) {
    return GetCityData(cityId).completed;
}

CityProgress CityBuildingController::Progress(int32_t level) {
    City* c = CurrentCity();
    if (!c) return {};
    return ReadCityProgress(c->Buildings(), c->Name(), Data(), level);
}

int64_t CityBuildingController::GetCompleteCurrentCityCost() {
    return Progress(0).completeCost;
}

float CityBuildingController::GetCurrentCityProgression(int32_t level) {
    return Progress(level).ratio;
}

int64_t CityBuildingController::GetPaidCityCost(int32_t level) {
    return Progress(level).paid;
}

int64_t CityBuildingController::GetTotalCityCost(int32_t level) {
    return Progress(level).total;
}

bool CityBuildingController::CanUpgradeCurrent() {
    Building* b = CurrentBuilding();
    return CurrentCity() && b && HasUpgrade(*b) && CanPayRemainingUpgrade(*b);
}

bool CityBuildingController::ShouldShowNotif() {
    Building* b = CurrentBuilding();
    // Stays quiet for the building named in notifBuildingId, so a caller that stores the id there
    // after a notice is not told of the same building twice.
    return b && b->id != notifBuildingId && CanUpgradeCurrent();
}

bool CityBuildingController::WasCityEverOpened() {
    return Data().lastOpenTime != -1;
}

void CityBuildingController::OnCityOpen() {
    // Without a clock 0 is stored, which still differs from the -1 that means never opened.
    Data().lastOpenTime = context.utcNow ? context.utcNow() : 0;
    Save();
}

void CityBuildingController::OnGameStart() {
    // Stops at 0 and also leaves a negative, not yet set countdown for Init to fill.
    if (Data().remainingGamesToShowPopup <= 0) return;
    Data().remainingGamesToShowPopup -= 1;
    Save();
}

} // namespace Wavecity::CityBuilding
