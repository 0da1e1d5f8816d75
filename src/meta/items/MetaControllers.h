#pragma once
// The meta controllers the application owns — what the player owns and chooses, and the meta items —
// and what they do around each run: equip it before its warm-up, give the new character its meta
// items and the unlocked core items after, unlock weapons after a victory, refresh the free offers
// each frame.
#include "engine/scene/Handle.h"

#include "meta/customizables/Customizables.h"
#include "meta/items/MetaItemsController.h"
#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <memory>

namespace Engine {
class Scene;
}

namespace Wavecity {

class AppInventoryController;
class CoreController;
class MetaDef;
class SavedDataController;
struct PendingBuffData;

class MetaControllers {
public:
    MetaControllers(SavedDataController& saved, AppInventoryController& inventory, const MetaDef& meta,
                    std::function<CoreController*()> core, MetaItemsServices services,
                    std::function<bool()> buffsFeatureActive);

    Customizables& Owned() { return customizables; }
    MetaItemsController& Items() { return metaItems; }
    const MetaDef& Def() const { return def; }

    // The choices applied to the run; returns the buff record the run starts with.
    std::shared_ptr<PendingBuffData> BeforeWarmup(CoreController& core, int64_t playerLevel);
    void AfterWarmup(CoreController& core, int64_t playerLevel);
    void AfterVictory(int64_t playerLevel);

    // For reports: `owned` (ids per kind), `selected` (id per kind) and `metaItemLevels` (id: level).
    nlohmann::json SummaryJson();

private:
    const MetaDef& def;
    Customizables customizables;
    MetaItemsController metaItems;
};

// The controllers as the game makes them: the scene's clock, the publisher's rewarded videos, the
// buff collection's feature switch.
std::unique_ptr<MetaControllers> MakeMetaControllers(SavedDataController& saved,
                                                     AppInventoryController& inventory, const MetaDef& meta,
                                                     Engine::ComponentHandle<CoreController> core,
                                                     Engine::Scene& scene);

} // namespace Wavecity
