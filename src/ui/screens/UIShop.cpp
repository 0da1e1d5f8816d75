/*
 * Runs the shop screen by keeping three things in step: the open tab in `panel`, the picked id in
 * `picked`, and `slots`, a snapshot of the tab's list read from Customizables. Opening a tab,
 * picking, buying and applying change the tab, the pick or Customizables, then go through Refresh,
 * which re-reads the snapshot and repaints the grid, the details, the preview and the meta rows
 * from it. Cell i of the grid stands for slot i, and cells are reused between tabs. Without an
 * AppController or its meta controllers the shop shows an empty list.
 */
#include "ui/screens/UIShop.h"

#include "engine/render/RenderSystem.h"
#include "engine/ui/ButtonWidget.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ImageWidget.h"
#include "engine/ui/TextWidget.h"
#include "meta/AppController.h"
#include "meta/items/MetaControllers.h"
#include "player/PlayerSkinDef.h"
#include "toolkit/menus/UIText.h"
#include "ui/hud/UIHud.h"
#include "ui/screens/UIWorldRewardSlot.h"
#include "weapons/PetDef.h"

#include <algorithm>
#include <array>

namespace Wavecity {

namespace {
// Any kind without a case falls to the skins' tab, so a caller that must tell such kinds apart has
// to check `kTabs` first, as TabButton does.
std::string_view TabBind(CustomizableKind kind) {
    switch (kind) {
    case CustomizableKind::CK_PET:
        return "tabPets";
    case CustomizableKind::CK_SPECIAL_ATTACK:
        return "tabAttacks";
    default:
        return "tabSkins";
    }
}

std::string TabTitleKey(CustomizableKind kind) {
    switch (kind) {
    case CustomizableKind::CK_PET:
        return "shop_tab_pets";
    case CustomizableKind::CK_SPECIAL_ATTACK:
        return "shop_tab_attacks";
    default:
        return "shop_tab_skins";
    }
}

std::string Price(int64_t cost) {
    return Toolkit::UIText::LocalizeFormat("shop_price", std::array{std::to_string(cost)});
}
} // namespace

std::optional<CustomizableKind> UIShop::TabNamed(std::string_view name) {
    if (name == "shop") return CustomizableKind::CK_PLAYER_SKIN;
    if (name == "shop_pets") return CustomizableKind::CK_PET;
    if (name == "shop_attacks") return CustomizableKind::CK_SPECIAL_ATTACK;
    return std::nullopt;
}

void UIShop::VisitFields(Engine::FieldVisitor& v) {
    UIMenu::VisitFields(v);
    v.Field("slotPrefab", slotPrefab);
    v.Field("metaItemPrefab", metaItemPrefab);
    v.Field("lockedColor", lockedColor);
    v.Field("purchasableColor", purchasableColor);
    v.Field("ownedColor", ownedColor);
    v.Field("selectedColor", selectedColor);
    v.Field("pickedScale", pickedScale);
    v.Field("petDelta", petDelta);
    v.Field("previewDegreesPerSecond", previewDegreesPerSecond);
    v.Field("previewStepDegrees", previewStepDegrees, Engine::FieldRule::AtLeast(0));
    v.Field("previewTexels", previewTexels);
    v.Field("walletOffset", walletOffset);
}

// The names live in a static array because the returned span only points at them. The bindings
// inside a grid cell are not listed, and RefreshSlots checks each of those for null.
std::span<const std::string_view> UIShop::RequiredBindings() const {
    static constexpr std::string_view kNames[] = {
        "title",      "tabSkins",   "tabPets",     "tabAttacks", "preview", "grid",      "collection",
        "pickedName", "pickedDesc", "pickedState", "buy",        "apply",   "metaItems", "previewPicture"};
    return kNames;
}

void UIShop::OnBound() {
    for (CustomizableKind kind : kTabs)
        OnClick(TabBind(kind), [this, kind] { OpenPanel(kind); });
    OnClick("buy", [this] { Purchase(); });
    OnClick("apply", [this] { Apply(); });
    metaItems.rowPrefab = metaItemPrefab;
    // An upgrade can change what else is affordable, so the whole screen is read again, not just
    // the meta rows.
    metaItems.onPurchase = [this](const ItemDef&) { Refresh(); };
}

Customizables* UIShop::Owned() const {
    AppController* app = appController.Get();
    MetaControllers* meta = app ? app->Meta() : nullptr;
    return meta ? &meta->Owned() : nullptr;
}

// The meta rows and the preview are set up before OpenPanel, because its Refresh already uses
// both.
void UIShop::Show() {
    UIMenu::Show();
    AppController* app = appController.Get();
    MetaControllers* meta = app ? app->Meta() : nullptr;
    metaItems.Setup(meta ? &meta->Items() : nullptr, Bound("metaItems"));
    BindPreview();
    PlaceWallet(true);
    // `panel` survives Hide, so the last tab opens again, but the pick starts over from that tab's
    // current choice.
    OpenPanel(panel);
}

void UIShop::Hide() {
    UIMenu::Hide();
    PlaceWallet(false);
}

// Show and Hide must call this as a pair, or the wallet keeps its shop corner after the shop
// closes.
void UIShop::PlaceWallet(bool inShop) {
    if (UIHud* wallet = hud.Get()) wallet->PlaceInCorner(inShop, walletOffset);
}

// Called on each Show. It does nothing once bound, and when the renderer or canvas is not there
// yet it leaves the preview unbound so the next Show tries again.
void UIShop::BindPreview() {
    if (preview.IsBound()) return;
    Engine::RenderSystem* render = Engine::RenderSystem::Of(*this);
    Engine::Canvas* canvas = Root() ? Root()->OwnerCanvas() : nullptr;
    if (!render || !canvas) return;
    // The tuning is copied only here, so changing these fields after the preview is bound does not
    // reach it.
    preview.petDelta = petDelta;
    preview.degreesPerSecond = previewDegreesPerSecond;
    preview.stepDegrees = previewStepDegrees;
    // Texels are cut to whole numbers and kept at 8 or more: 384 stays 384, while 5.9 becomes 5
    // and then 8.
    preview.width = std::max(8, int(previewTexels.x));
    preview.height = std::max(8, int(previewTexels.y));
    preview.Bind(&render->Renderer(), canvas->Sprites(), kPreviewSprite);
    if (auto* picture = dynamic_cast<Engine::ImageWidget*>(Bound("previewPicture")))
        picture->sprite = kPreviewSprite;
}

void UIShop::RefreshPreview() {
    Customizables* owned = Owned();
    if (!owned) return;
    // The tab's own kind shows the slot picked in the grid; the other kind its current choice.
    const std::string skinId = panel == CustomizableKind::CK_PLAYER_SKIN && !picked.empty()
                                   ? picked
                                   : owned->SelectedId(CustomizableKind::CK_PLAYER_SKIN);
    const std::string petId = panel == CustomizableKind::CK_PET && !picked.empty()
                                  ? picked
                                  : owned->SelectedId(CustomizableKind::CK_PET);
    // Each lookup is checked on its own, so an id without a definition passes null for that model
    // and leaves the other one as it is.
    const PlayerSkinDef* skin = owned->Skins().FindByName(skinId);
    const PetDef* pet = owned->Pets().FindByName(petId);
    preview.Show(skin ? skin->prefab.Get() : nullptr, pet ? pet->petPrefab.Get() : nullptr);
}

void UIShop::Update() {
    if (IsShowing()) preview.Advance(GetTime().UnscaledDeltaTime());
}

bool UIShop::OnBack() {
    if (!IsShowing()) return false;
    BackToMenu();
    return true;
}

// Refresh comes second so that the texts it composes, such as the price and the collection count,
// are the last ones written.
void UIShop::RefreshTexts() {
    LocalizeTexts();
    Refresh();
}

void UIShop::OpenPanel(CustomizableKind kind) {
    panel = kind;
    // The tab opens on the current choice.
    Customizables* owned = Owned();
    // Replacing the pick keeps an id of the previous tab from being looked up in this tab's list.
    picked = owned ? owned->SelectedId(kind) : std::string();
    Refresh();
}

void UIShop::Refresh() {
    Customizables* owned = Owned();
    slots = owned ? owned->List(panel) : std::vector<CustomizableSlot>{};
    // With no current choice the first slot is picked. This has to happen before the refreshes
    // below, which compare against `picked`.
    if (picked.empty() && !slots.empty()) picked = slots.front().id;
    SetText("title", Toolkit::UIText::Localize(TabTitleKey(panel)));
    for (CustomizableKind kind : kTabs)
        if (Engine::ButtonWidget* tab = Button(TabBind(kind)))
            tab->color = kind == panel ? selectedColor : purchasableColor;
    RefreshSlots();
    RefreshPicked();
    RefreshPreview();
    metaItems.Refresh();
}

void UIShop::RefreshSlots() {
    Engine::Widget* grid = Bound("grid");
    if (!grid) return;
    // Cells are added but never removed. Going from a tab of 5 slots to one of 8 builds Slot5 to
    // Slot7, and going back hides those three.
    while (cells.size() < slots.size()) {
        Engine::WidgetNode node = slotPrefab;
        node.name = "Slot" + std::to_string(cells.size());
        cells.push_back(Engine::BuildWidgets(node, *grid, Toolkit::UIText::Localize));
        const size_t index = cells.size() - 1;
        if (auto* button = dynamic_cast<Engine::ButtonWidget*>(cells.back().root)) {
            // The handler keeps the cell's index, not a slot id, because the same cell shows
            // different slots on different tabs. The id is looked up at the click, after checking
            // that the shop still exists, is showing and has a slot at that index.
            const Engine::ComponentHandle<UIShop> self(this);
            button->onClick.Add([self, index] {
                UIShop* shop = self.Get();
                if (shop && shop->IsShowing() && index < shop->slots.size())
                    shop->SelectSlot(shop->slots[index].id);
            });
        }
    }
    int64_t ownedCount = 0;
    for (size_t i = 0; i < cells.size(); ++i) {
        Engine::Widget* cell = cells[i].root;
        if (!cell) continue;
        cell->active = i < slots.size();
        if (i >= slots.size()) continue;
        const CustomizableSlot& slot = slots[i];
        // The comparison adds 1 or 0, and the current choice counts as owned too.
        ownedCount += slot.state == SlotState::SS_OWNED || slot.state == SlotState::SS_SELECTED;
        if (auto* image = dynamic_cast<Engine::ImageWidget*>(cell))
            image->color = slot.state == SlotState::SS_SELECTED      ? selectedColor
                           : slot.state == SlotState::SS_OWNED       ? ownedColor
                           : slot.state == SlotState::SS_PURCHASABLE ? purchasableColor
                                                                     : lockedColor;
        // The scale is written for unpicked cells as well, since a reused cell may still be
        // enlarged from an earlier pick.
        const float scale = slot.id == picked ? pickedScale : 1;
        cell->scale = {scale, scale};
        if (auto* thumb = cells[i].Get<Engine::ImageWidget>("thumb")) thumb->sprite = slot.thumbnail;
        if (auto* t = cells[i].Get<Engine::TextWidget>("name"))
            t->SetText(Toolkit::UIText::Localize(slot.nameKey));
        std::string state;
        switch (slot.state) {
        case SlotState::SS_LOCKED:
            state = Toolkit::UIText::Localize("shop_locked");
            break;
        case SlotState::SS_PURCHASABLE:
            state = Price(slot.cost);
            break;
        case SlotState::SS_OWNED:
            state = Toolkit::UIText::Localize("shop_owned");
            break;
        case SlotState::SS_SELECTED:
            state = Toolkit::UIText::Localize("shop_equipped");
            break;
        }
        if (auto* t = cells[i].Get<Engine::TextWidget>("state")) t->SetText(state);
    }
    SetText("collection",
            Toolkit::UIText::LocalizeFormat(
                "shop_collection", std::array{std::to_string(ownedCount), std::to_string(slots.size())}));
}

// Fills the details from the snapshot. A pick that is not in `slots` blanks the texts and hides
// both buttons.
void UIShop::RefreshPicked() {
    const auto it = std::find_if(slots.begin(), slots.end(),
                                 [this](const CustomizableSlot& s) { return s.id == picked; });
    const bool any = it != slots.end();
    const bool owned = any && (it->state == SlotState::SS_OWNED || it->state == SlotState::SS_SELECTED);
    SetText("pickedName", any ? Toolkit::UIText::Localize(it->nameKey) : std::string());
    SetText("pickedDesc", any ? Toolkit::UIText::Localize(it->descriptionKey) : std::string());
    std::string state;
    // At most one of these conditions holds, as each needs a different state. An owned slot, or
    // one that can be bought now, leaves the line empty.
    if (any && it->state == SlotState::SS_LOCKED) state = LockedHint(appController.Get(), *it);
    if (any && it->state == SlotState::SS_PURCHASABLE && !it->affordable)
        state = Toolkit::UIText::Localize("shop_not_enough_coins");
    if (any && it->state == SlotState::SS_SELECTED) state = Toolkit::UIText::Localize("shop_equipped");
    SetText("pickedState", state);
    // Buying shows for what is not owned and works only for what is unlocked and affordable.
    SetActive("buy", any && !owned);
    if (Engine::ButtonWidget* buy = Button("buy")) {
        // A slot costing 500 that the player cannot afford still shows the button with its price,
        // but the button does not react. A locked slot behaves the same way.
        buy->interactable = any && it->state == SlotState::SS_PURCHASABLE && it->affordable;
        if (any && !owned)
            SetText("buy", Toolkit::UIText::LocalizeFormat("shop_buy", std::array{std::to_string(it->cost)}));
    }
    // The current choice is SS_SELECTED, not SS_OWNED, so it offers neither button.
    SetActive("apply", any && it->state == SlotState::SS_OWNED);
}

// Looks only in the open tab's snapshot. An unknown id returns false and leaves the pick and the
// screen unchanged.
bool UIShop::SelectSlot(const std::string& id) {
    const auto it =
        std::find_if(slots.begin(), slots.end(), [&id](const CustomizableSlot& s) { return s.id == id; });
    if (it == slots.end()) return false;
    picked = id;
    if (it->state == SlotState::SS_OWNED)
        if (Customizables* owned = Owned()) owned->Select(panel, id);
    // `id` may refer to a string inside `slots`, as it does when a cell is clicked. Refresh
    // replaces that list, so `id` must not be read after this call.
    Refresh();
    return true;
}

// A refused Buy returns before anything is selected or repainted. After a successful one the item
// is selected first, so the single Refresh shows it as the current choice.
bool UIShop::Purchase() {
    Customizables* owned = Owned();
    if (!owned || picked.empty() || !owned->Buy(panel, picked)) return false;
    owned->Select(panel, picked);
    Refresh();
    return true;
}

// Whether the pick may become the choice is decided by Select, and when it refuses the screen is
// not repainted.
bool UIShop::Apply() {
    Customizables* owned = Owned();
    if (!owned || picked.empty() || !owned->Select(panel, picked)) return false;
    Refresh();
    return true;
}

Engine::ButtonWidget* UIShop::TabButton(CustomizableKind kind) const {
    return std::find(std::begin(kTabs), std::end(kTabs), kind) != std::end(kTabs) ? Button(TabBind(kind))
                                                                                  : nullptr;
}

// Both sizes bound the loop because `cells` can be longer than `slots` after a tab change, or
// shorter when there is no grid to build cells in.
Engine::ButtonWidget* UIShop::SlotButton(const std::string& id) const {
    for (size_t i = 0; i < slots.size() && i < cells.size(); ++i)
        if (slots[i].id == id) return dynamic_cast<Engine::ButtonWidget*>(cells[i].root);
    return nullptr;
}

Engine::ButtonWidget* UIShop::FirstFocus() const {
    return Button(TabBind(panel));
}

} // namespace Wavecity
