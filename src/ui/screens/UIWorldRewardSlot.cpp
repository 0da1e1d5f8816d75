/*
 * Turns a reward into a picture, a title and a message, and writes them into a bound view. LookOf
 * makes the choice by reward type and ShowWorldReward applies it, so the pop-up and other views
 * share the same wording. Lookups go through the app's controllers and accept a missing app,
 * controller or definition. LockedHint is separate and produces the text for a locked shop slot.
 */
#include "ui/screens/UIWorldRewardSlot.h"

#include "engine/ui/ImageWidget.h"
#include "engine/ui/TextWidget.h"
#include "gamecore/CoreDef.h"
#include "meta/AppController.h"
#include "meta/customizables/Customizables.h"
#include "meta/items/MetaControllers.h"
#include "meta/items/MetaDef.h"
#include "player/progress/ItemDef.h"
#include "run/CoreController.h"
#include "toolkit/menus/UIText.h"

#include <array>
#include <string>

namespace Wavecity {

namespace {
// found stays false when the named item or skin does not exist; the strings are then empty too,
// and ShowWorldReward hides the picture.
struct RewardLook {
    std::string thumb, title, message;
    bool found = false;
};

// Walks the core items in order and returns the first whose asset name equals id. References that
// resolve to nothing are skipped, and null means no match or no meta controllers.
const ItemDef* CoreItemNamed(MetaControllers* meta, const std::string& id) {
    if (!meta) return nullptr;
    for (const auto& ref : meta->Def().metaItems.coreItems)
        if (const ItemDef* item = ref.Get(); item && item->AssetName() == id) return item;
    return nullptr;
}

// A null app is allowed: coins still get a look with the default sprite, while items and skins
// come back with found false, since they need the meta controllers.
RewardLook LookOf(AppController* app, const WorldRewardUnitDef& reward, bool locked) {
    MetaControllers* meta = app ? app->Meta() : nullptr;
    RewardLook look;
    switch (reward.type) {
    case WorldRewardType::CURRENCY: {
        const CoreController* core = app ? app->coreGame.Get() : nullptr;
        const CoreDef* def = core ? core->def.Get() : nullptr;
        // Falls back to "coin" when any link from app to core game to definition is missing, or
        // when the definition names no sprite.
        look.thumb = def && !def->coinSprite.empty() ? def->coinSprite : "coin";
        // With qty 50 the unlocked look has "+50" as its title and a blank message; the locked
        // look has an empty title, which ShowWorldReward hides, and "+50" as its message.
        const std::string amount = "+" + std::to_string(reward.qty);
        look.title = locked ? std::string() : amount;
        look.message = locked ? amount : std::string(" ");
        look.found = true;
        break;
    }
    case WorldRewardType::UNLOCK_ITEM:
        if (const ItemDef* item = CoreItemNamed(meta, reward.id)) {
            const std::string name = item->GetLocalizedName();
            look.thumb = item->sprite;
            look.title = Toolkit::UIText::Localize("new_item");
            // The locked look shows the bare name, while the unlocked one puts the name into the
            // localized sentence.
            look.message =
                locked ? name : Toolkit::UIText::LocalizeFormat("new_weapon_chance", std::array{name});
            look.found = true;
        }
        break;
    case WorldRewardType::UNLOCK_SKIN:
        if (const PlayerSkinDef* skin = meta ? meta->Owned().Skins().FindByName(reward.id) : nullptr) {
            const std::string name = Toolkit::UIText::Localize("skin_" + reward.id);
            look.thumb = skin->thumbnail;
            look.title = Toolkit::UIText::Localize("new_skin_title");
            look.message =
                locked ? name : Toolkit::UIText::LocalizeFormat("new_skin_available", std::array{name});
            look.found = true;
        }
        break;
    }
    return look;
}
} // namespace

void ShowWorldReward(const Engine::WidgetBindings& view, AppController* app, const WorldRewardUnitDef& reward,
                     bool locked) {
    const RewardLook look = LookOf(app, reward, locked);
    if (auto* thumb = view.Get<Engine::ImageWidget>("thumb")) {
        thumb->sprite = look.thumb;
        // Assigned in both directions, so a view that is reused after a missing reward shows its
        // picture again.
        thumb->active = look.found;
    }
    auto text = [&](std::string_view bind, const std::string& value) {
        if (auto* t = view.Get<Engine::TextWidget>(bind)) {
            t->SetText(value);
            // Only the locked view drops empty texts; an unlocked view keeps both text widgets
            // active whatever they hold.
            t->active = !locked || !value.empty();
        }
    };
    text("title", look.title);
    text("message", look.message);
}

// World 0 stands for no known world. It results from a null app or from a slot that is not a
// player skin, and it selects the general hint, as does any result of GetRewardWorld that is not
// above 0.
std::string LockedHint(AppController* app, const CustomizableSlot& slot) {
    const int64_t world = app && slot.kind == CustomizableKind::CK_PLAYER_SKIN
                              ? app->WorldRewards().GetRewardWorld(WorldRewardType::UNLOCK_SKIN, slot.id)
                              : 0;
    if (world <= 0) return Toolkit::UIText::Localize("shop_locked_hint");
    return Toolkit::UIText::LocalizeFormat("shop_locked_world", std::array{std::to_string(world)});
}

} // namespace Wavecity
