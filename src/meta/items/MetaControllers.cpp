/*
 * Joins the customizables and the meta items to the course of a run, and builds both with the
 * services the game gives them. BeforeWarmup applies the choices to the run and fetches its buff
 * record; AfterWarmup needs the character, so it comes once there is one; AfterVictory moves the
 * weapon unlocks on. The player level is passed in by the caller each time and not kept here.
 */
#include "meta/items/MetaControllers.h"

#include "engine/scene/Scene.h"
#include "gamecore/RunFeatures.h"
#include "meta/items/MetaDef.h"
#include "player/Player.h"
#include "player/progress/ItemDef.h"
#include "player/progress/ItemsController.h"
#include "publisher/MetaServices.h"
#include "run/CoreController.h"

namespace Wavecity {

// The definition is held by reference and has to outlive this object.
MetaControllers::MetaControllers(SavedDataController& saved, AppInventoryController& inventory,
                                 const MetaDef& meta, std::function<CoreController*()> core,
                                 MetaItemsServices services, std::function<bool()> buffsFeatureActive)
    : def(meta), customizables(saved, inventory, meta, std::move(core), std::move(buffsFeatureActive)),
      metaItems(inventory, saved, meta.metaItems, std::move(services)) {}

std::shared_ptr<PendingBuffData> MetaControllers::BeforeWarmup(CoreController& core, int64_t playerLevel) {
    customizables.ApplyTo(core);
    return customizables.Buffs().PendingData(playerLevel);
}

void MetaControllers::AfterWarmup(CoreController& core, int64_t playerLevel) {
    Player* player = core.CurrentPlayer.Get();
    ItemsController* items = player ? player->Items() : nullptr;
    // Without a character or its items controller the run gets no meta items and no unlocks, and
    // nothing tries again later.
    if (!items) return;
    items->AddItems(metaItems.GetAllMetaItems());
    items->SetUnlockedItems(metaItems.GetUnlockedItems(playerLevel));
    // Null at a level where no core item unlocks, so this is also called when there is nothing
    // new.
    items->SetJustUnlockedItem(def.GetUnlockedItem(playerLevel));
}

void MetaControllers::AfterVictory(int64_t playerLevel) {
    // The returned weapon is not needed here: the controller keeps it in lastRewardWeapon.
    customizables.Weapons().TryUnlockWeapon(playerLevel);
    customizables.Buffs().TryUnlockBuff();
}

nlohmann::json MetaControllers::SummaryJson() {
    nlohmann::json owned = nlohmann::json::object(), selected = nlohmann::json::object();
    for (CustomizableKind kind : kCustomizableKinds) {
        owned[KindName(kind)] = customizables.OwnedIds(kind);
        selected[KindName(kind)] = customizables.SelectedId(kind);
    }
    // Keyed by asset name, so two items of the same name would share one entry; empty references
    // are left out.
    nlohmann::json levels = nlohmann::json::object();
    for (const auto& ref : def.metaItems.metaItems)
        if (const ItemDef* item = ref.Get()) levels[item->AssetName()] = metaItems.GetLevel(*item);
    return {{"owned", owned}, {"selected", selected}, {"metaItemLevels", levels}};
}

std::unique_ptr<MetaControllers> MakeMetaControllers(SavedDataController& saved,
                                                     AppInventoryController& inventory, const MetaDef& meta,
                                                     Engine::ComponentHandle<CoreController> core,
                                                     Engine::Scene& scene) {
    MetaItemsServices services;
    // The lambda keeps a bare pointer, so the scene has to outlive the controllers made here.
    Engine::Scene* clock = &scene;
    services.gameTime = [clock] { return float(clock->GetTime().UnscaledNow()); };
    // Whether the kit has a video, asked of the kit itself: the offer is drawn only when one can be
    // shown.
    services.rewardedVideoReady = [] {
        MetaServices* s = MetaServices::Instance();
        IPublisherKit* kit = s ? s->Kit() : nullptr;
        return kit && kit->IsRewardedVideoAvailable(true);
    };
    services.showRewardedVideo = [](std::string_view placement, std::function<void(bool)> done) {
        if (MetaServices* s = MetaServices::Instance())
            s->ShowRewardedVideo(std::move(done), placement);
        else if (done)
            done(false);
    };
    // The run controller and the feature switch are looked up at each call, not once here, so a
    // run controller replaced or gone does not leave a stale pointer behind.
    return std::make_unique<MetaControllers>(
        saved, inventory, meta, [core] { return core.Get(); }, std::move(services),
        [] { return RunFeatures::IsActive(RunFeatures::BuffsCollection); });
}

} // namespace Wavecity
