#pragma once
// How a simple player spends between runs, for the bot of a headless campaign: it buys the cheapest
// pet, special attack or skin it can afford and goes with it, takes a free upgrade when one is on
// offer, upgrades the cheapest meta item while that leaves enough towards the next purchase, and now
// and then goes with another of the things it owns, so that each gets played.
//
// It only decides: each call names the next thing to do on the shop's screen, and the bot's hands
// (ui/menu/CampaignAutoplay) tap the tab, the slot and the button for it, as a person would.
#include "meta/customizables/Customizables.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Wavecity {

class AppInventoryController;
class MetaControllers;

struct ShopStep {
    enum class Action { BUY, CHOOSE, UPGRADE };
    Action action = Action::BUY;
    // BUY and CHOOSE: the kind's tab and the slot.
    CustomizableKind kind = CustomizableKind::CK_PLAYER_SKIN;
    std::string id;
    // UPGRADE: the meta item's row, in the meta definition's order.
    size_t row = 0;
    bool free = false;

    // "bought pets/beetle", "upgraded firepower", "free upgrade of stride", "chose skins/diver".
    std::string Describe(MetaControllers& meta) const;
};

class AutoShopper {
public:
    // Every `changeEvery` visits of the menu the bot goes with another owned definition of one kind.
    explicit AutoShopper(int32_t changeEvery = 3) : changeEvery(changeEvery) {}

    // A new visit of the shop begins (once per return to the menu).
    void BeginVisit();
    // What to do next on this visit; none once the visit is over.
    std::optional<ShopStep> Next(MetaControllers& meta, AppInventoryController& bank);
    // The step's last tap was made (or it could not be): the visit moves on.
    void Done(const ShopStep& step);

private:
    std::optional<ShopStep> NextChoice(MetaControllers& meta);

    int32_t changeEvery;
    int32_t visits = 0;
    bool bought = false;
    bool freeTried = false;
    bool chose = false;
    int32_t upgrades = 0;
    std::optional<int64_t> coinsAtVisit;
    std::optional<ShopStep> choice;
    size_t nextKind = 0;
};

} // namespace Wavecity
