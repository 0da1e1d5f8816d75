/*
 * Draws the chest's offer, builds one hidden card per item and flies the cards to their anchors
 * while game time stands still. Show fills two parallel lists, slots for the animation and
 * pendingItemsDef for the items owed. Update moves the cards on the unscaled clock, and shows
 * Collect once they have landed. Hide is the one place where the items are handed over, so closing
 * the screen by another way than Collect grants them too.
 */
#include "ui/screens/UIItemChest.h"

#include "engine/core/Log.h"
#include "engine/scene/Scene.h"
#include "engine/ui/ButtonWidget.h"
#include "engine/ui/ImageWidget.h"
#include "engine/ui/TextWidget.h"
#include "gamecore/CoreDef.h"
#include "player/Player.h"
#include "player/progress/ItemDef.h"
#include "player/progress/ItemHandler.h"
#include "player/progress/ItemsController.h"
#include "player/progress/PlayerLevelHandler.h"
#include "run/CoreController.h"
#include "toolkit/menus/UIText.h"
#include "toolkit/random/RandomPoolUtils.h"

#include <array>
#include <cmath>

namespace Wavecity {

void UIItemChest::VisitFields(Engine::FieldVisitor& v) {
    UIMenu::VisitFields(v);
    v.Field("slotsCont", slotsCont);
    v.Field("slotPrefab", slotPrefab);
    v.Field("slotStartPos", slotStartPos);
    v.Field("slotPopInitDelay", slotPopInitDelay);
    v.Field("slotPopDelay", slotPopDelay);
    v.Field("moveDuration", moveDuration);
    v.Field("xCurve", xCurve);
    v.Field("yCurve", yCurve);
}

std::span<const std::string_view> UIItemChest::RequiredBindings() const {
    static constexpr std::string_view kNames[] = {"title", "slots", "collect"};
    return kNames;
}

void UIItemChest::OnBound() {
    OnClick("collect", [this] {
        if (CanCollect()) Hide();
    });
}

Engine::ButtonWidget* UIItemChest::FirstFocus() const {
    return Button("collect");
}

// The button's visibility doubles as the "all cards landed" flag: Show turns it off and Update
// turns it on, so a click before that does nothing.
bool UIItemChest::CanCollect() const {
    return IsShowing() && Showing("collect");
}

// Sets are matched by how many positions they list; slotsCount is not consulted. Null comes back
// only when no set is authored. The pointer reaches into slotsCont, so it lasts only while that
// vector is unchanged.
const SlotContPerCount* UIItemChest::AnchorsFor(size_t count) const {
    for (const SlotContPerCount& set : slotsCont)
        if (set.slotsCont.size() == count) return &set;
    return slotsCont.empty() ? nullptr : &slotsCont.back();
}

// Cards leave the container before the list is cleared, since the slots hold the only pointers by
// which they can be removed.
void UIItemChest::ClearSlots() {
    if (Engine::Widget* cont = Bound("slots"))
        for (Slot& s : slots)
            if (s.widget) cont->RemoveChild(*s.widget);
    slots.clear();
}

void UIItemChest::Show() {
    UIMenu::Show();
    Block();
    SetActive("collect", false);
    GetScene().GetTime().SetTimeScale(0);
    ClearSlots();
    pendingItemsDef.clear();

    CoreController* c = core.Get();
    const CoreDef* def = c ? c->def.Get() : nullptr;
    Player* player = c ? c->CurrentPlayer.Get() : nullptr;
    ItemsController* items = player ? player->Items() : nullptr;
    if (!random) random.emplace();
    const int32_t count =
        def ? Toolkit::RandomPoolUtils::DrawElementFromPool(*random, def->GetChestsDef().itemsCount) : 0;
    ItemList offer;
    if (items && count > 0)
        offer =
            items->GetItemsToShow(*random, count, [c](const ItemDef& item) { return c->CanWinItem(item); });
    // pendingItemsDef was emptied above, so this Hide grants nothing. Past this point the offer is
    // not empty, which proves items, player and c non-null for the loop below.
    if (offer.empty()) {
        const PlayerLevelHandler* levels = player ? player->levelHandler.Get() : nullptr;
        Engine::Log::Warning("Cannot chest : all items already at max level. Player is level {}",
                             (levels ? levels->CurrentLevelIdx : 0) + 1);
        Hide();
        return;
    }
    const SlotContPerCount* anchors = AnchorsFor(offer.size());
    Engine::Widget* cont = Bound("slots");
    const double now = GetTime().UnscaledNow();
    for (size_t i = 0; i < offer.size(); ++i) {
        const ItemDef& item = *offer[i];
        Slot slot;
        slot.target = anchors && i < anchors->slotsCont.size() ? anchors->slotsCont[i] : Engine::Vector2{};
        // With the default delays the third card (i = 2) starts 0.3 + 0.25 * 2 = 0.8 s after
        // opening and lands at 1.25 s. Unscaled time is needed because the time scale is 0.
        slot.startAt = now + slotPopInitDelay + slotPopDelay * float(i);
        slot.popPitch = std::pow(1.059f, float(i));
        if (cont) {
            Engine::WidgetNode card = slotPrefab;
            card.name = "Slot" + std::to_string(i);
            const Engine::WidgetBindings b = Engine::BuildWidgets(card, *cont, Toolkit::UIText::Localize);
            slot.widget = b.root;
            slot.widget->anchoredPosition = slotStartPos;
            slot.widget->active = false;
            // A null handler marks an item the player does not own yet; an owned one at Level 2 is
            // announced as 3.
            const ItemHandler* owned = items->GetItemHandler(item);
            if (auto* name = b.Get<Engine::TextWidget>("name"))
                name->SetText(player->GetItemLocalizedName(item));
            if (auto* level = b.Get<Engine::TextWidget>("level"))
                level->SetText(owned ? Toolkit::UIText::LocalizeFormat(
                                           "item_chest_level", std::array{std::to_string(owned->Level + 1)})
                                     : Toolkit::UIText::Localize("item_chest_new"));
            if (auto* thumb = b.Get<Engine::ImageWidget>("thumb"))
                thumb->sprite = player->GetItemSprite(item);
        }
        slots.push_back(slot);
        pendingItemsDef.push_back(&item);
    }
}

void UIItemChest::Update() {
    if (!IsShowing() || slots.empty()) return;
    const double now = GetTime().UnscaledNow();
    bool all = true;
    for (Slot& s : slots) {
        if (s.arrived) continue;
        // Cleared even for a card that lands in this very pass, so Collect appears on the
        // following update.
        all = false;
        if (now < s.startAt || !s.widget) continue;
        s.widget->active = true;
        const float t = moveDuration > 0 ? std::min(1.0f, float((now - s.startAt) / moveDuration)) : 1.0f;
        // Landing writes the exact target, so a curve that does not end at 1 leaves no offset. A
        // moveDuration of 0 lands the card at once.
        if (t >= 1) {
            s.widget->anchoredPosition = s.target;
            s.arrived = true;
            continue;
        }
        const Engine::Vector2 d = s.target - slotStartPos;
        s.widget->anchoredPosition = {slotStartPos.x + xCurve.Evaluate(t) * d.x,
                                      slotStartPos.y + yCurve.Evaluate(t) * d.y};
    }
    if (all && !Showing("collect")) SetActive("collect", true);
}

void UIItemChest::Hide() {
    UIMenu::Hide();
    CoreController* c = core.Get();
    Player* player = c ? c->CurrentPlayer.Get() : nullptr;
    // The definitions are held as plain pointers from Show until here, so they must outlive the
    // showing. Clearing the list afterwards keeps a second Hide from granting the items again.
    if (ItemsController* items = player ? player->Items() : nullptr)
        for (const ItemDef* item : pendingItemsDef)
            items->AddItem(*item);
    pendingItemsDef.clear();
    // The game stays paused until the player touches the screen again (the character resumes it).
}

} // namespace Wavecity
