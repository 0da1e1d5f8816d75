/*
 * Changes the player's saved counts, such as coins and city coins, and tells listeners about it.
 * The counts live in the saved data and not here, so reads also see changes made there directly.
 * Every change made through this class ends in SaveAndAnnounce.
 */
#include "meta/AppInventoryController.h"

#include "meta/SavedDataController.h"

#include <stdexcept>

namespace Wavecity {

void AppInventoryController::VisitFields(Engine::FieldVisitor& v) {
    v.Field("savedDataController", savedDataController);
}

// Fetched from the save at each call; throws when no saved data controller is set.
SavedDataInventory& AppInventoryController::Inventory() const {
    SavedDataController* saved = savedDataController.Get();
    if (!saved) throw std::logic_error("AppInventoryController: no saved data controller is set");
    return saved->GetSavedData().inventory;
}

// Saves before raising the event, so listeners run with the change already stored.
void AppInventoryController::SaveAndAnnounce() {
    if (SavedDataController* saved = savedDataController.Get()) saved->SaveData();
    onInventoryChanged.Raise();
}

void AppInventoryController::AddReward(const SavedDataTU& unit) {
    Inventory().AddReward(unit);
    SaveAndAnnounce();
}

// The whole list costs one save and one announcement.
void AppInventoryController::AddRewards(const SavedDataTUList& list) {
    Inventory().AddRewards(list);
    SaveAndAnnounce();
}

void AppInventoryController::SetCount(const SavedDataTUType& type, int64_t count) {
    Inventory().SetCount(type, count);
    SaveAndAnnounce();
}

// A cost that cannot be paid returns false, with no save and no event.
bool AppInventoryController::PayCost(const SavedDataTU& unit) {
    if (!Inventory().PayCost(unit)) return false;
    SaveAndAnnounce();
    return true;
}

bool AppInventoryController::HasCost(const SavedDataTU& unit) const {
    return Inventory().HasCost(unit);
}

int64_t AppInventoryController::GetCount(const SavedDataTUType& type) const {
    return Inventory().GetCount(type);
}

// The win event comes before the coins are added: catching 5 with 100 owned, its listeners still
// read 100, and those of onInventoryChanged read 105.
void AppInventoryController::OnWinCurrency(int32_t count, Engine::SceneObject* origin) {
    onWinCurrencies.Raise(count, origin);
    AddCurrencies(count);
}

void AppInventoryController::AddCurrencies(int64_t count) {
    AddReward(SavedDataTU(SavedDataTUType::CURRENCY, count));
}

int64_t AppInventoryController::GetCurrencies() const {
    return Inventory().GetCount(SavedDataTUType::CURRENCY);
}

void AppInventoryController::OnWinCityCurrency(int32_t count, Engine::SceneObject* origin) {
    onWinCityCurrencies.Raise(count, origin);
    AddCityCurrencies(count);
}

void AppInventoryController::AddCityCurrencies(int64_t count) {
    AddReward(SavedDataTU(SavedDataTUType::CITY_CURRENCY, count));
}

int64_t AppInventoryController::GetCityCurrencies() const {
    return Inventory().GetCount(SavedDataTUType::CITY_CURRENCY);
}

// Announces without saving.
void AppInventoryController::NotifyUpdate() {
    onInventoryChanged.Raise();
}

} // namespace Wavecity
