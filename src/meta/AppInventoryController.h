#pragma once
// The one way the game changes the inventory: every change is saved at once and then announced.
// It also banks the coins and city coins won during a run, as they are caught.
#include "engine/core/Event.h"
#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"
#include "meta/Inventory.h"

#include <cstdint>

namespace Engine {
class SceneObject;
}

namespace Wavecity {

class SavedDataController;

class AppInventoryController : public Engine::Component {
    WAVECITY_COMPONENT(AppInventoryController)
public:
    Engine::ComponentHandle<SavedDataController> savedDataController;
    // After every change made here, and on NotifyUpdate.
    Engine::Event<> onInventoryChanged;
    // Coins (city coins) won, before they are added; the origin is where in the scene they came
    // from, or null.
    Engine::Event<int32_t, Engine::SceneObject*> onWinCurrencies;
    Engine::Event<int32_t, Engine::SceneObject*> onWinCityCurrencies;

    void AddReward(const SavedDataTU& unit);
    void AddRewards(const SavedDataTUList& list);
    void SetCount(const SavedDataTUType& type, int64_t count);
    // False, with nothing saved or announced, when the cost cannot be paid.
    bool PayCost(const SavedDataTU& unit);
    bool HasCost(const SavedDataTU& unit) const;
    int64_t GetCount(const SavedDataTUType& type) const;
    void OnWinCurrency(int32_t count, Engine::SceneObject* origin);
    void AddCurrencies(int64_t count);
    int64_t GetCurrencies() const;
    void OnWinCityCurrency(int32_t count, Engine::SceneObject* origin);
    void AddCityCurrencies(int64_t count);
    int64_t GetCityCurrencies() const;
    void NotifyUpdate();

    void VisitFields(Engine::FieldVisitor& v) override;

private:
    SavedDataInventory& Inventory() const;
    void SaveAndAnnounce();
};

} // namespace Wavecity
