/*
 * Fills the two unlock callbacks of the world rewards with lambdas that hold a handle to the app
 * and look up its meta controllers at each call. The controllers must not be captured instead, as
 * a captured pointer would not follow a reset.
 */
#include "meta/rewards/WorldRewardUnlocks.h"

#include "meta/AppController.h"
#include "meta/customizables/Customizables.h"
#include "meta/items/MetaControllers.h"
#include "meta/items/MetaItemsController.h"
#include "meta/rewards/WorldRewardsController.h"

namespace Wavecity {

void ConnectWorldRewards(WorldRewardsController& rewards, AppController& app) {
    const Engine::ComponentHandle<AppController> owner = Engine::HandleOf(&app);
    rewards.forceUnlockSkin = [owner](const std::string& id) {
        AppController* a = owner.Get();
        MetaControllers* meta = a ? a->Meta() : nullptr;
        if (!meta) return false;
        PlayerSkinController& skins = meta->Owned().Skins();
        const PlayerSkinDef* skin = skins.FindByName(id);
        // An unknown name unlocks nothing and is reported by the false returned below.
        if (skin) skins.ForceUnlock(*skin);
        return skin != nullptr;
    };
    rewards.forceUnlockItem = [owner](const std::string& id) {
        AppController* a = owner.Get();
        if (MetaControllers* meta = a ? a->Meta() : nullptr) meta->Items().ForceUnlockItem(id);
    };
}

} // namespace Wavecity
