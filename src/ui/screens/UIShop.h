#pragma once
// The shop: a tab per kind the player buys (skins, pets, special attacks), each a grid of slots
// whose look says whether the definition is locked, can be bought, is owned or is the current
// choice; below it the slot picked in the grid with what it does, its price, and the buy and apply
// buttons; and the meta items' rows with their level, upgrade cost and upgrade button. Picking an
// owned slot makes it the current choice at once; picking one not owned only shows it. Beside the
// grid the character of the skin and the pet turn in a preview drawn by the renderer: on the skins'
// tab the skin picked in the grid with the current pet, on the pets' tab the current skin with the
// pet picked, on the special attacks' tab the current pair. The shop opens on the tab used last.
#include "engine/math/Color.h"
#include "engine/ui/Widget.h"
#include "meta/customizables/Customizables.h"
#include "ui/screens/ShopPreview.h"
#include "ui/screens/UIMenu.h"
#include "ui/screens/UIMetaItemsList.h"

#include <optional>
#include <string>
#include <vector>

namespace Wavecity {

class UIHud;

class UIShop : public UIMenu {
    WAVECITY_COMPONENT(UIShop)
public:
    // One cell of the grid as authored: a button binding "thumb", "name" and "state".
    Engine::WidgetNode slotPrefab;
    Engine::WidgetNode metaItemPrefab;
    Engine::Color lockedColor{0.2f, 0.22f, 0.26f, 1};
    Engine::Color purchasableColor{0.23f, 0.35f, 0.6f, 1};
    Engine::Color ownedColor{0.2f, 0.45f, 0.3f, 1};
    Engine::Color selectedColor{0.85f, 0.62f, 0.15f, 1};
    // The grid's cell that is picked is drawn larger.
    float pickedScale = 1.08f;
    // The preview's tuning: the pet's place beside the character, the turn, the picture's texels.
    Engine::Vector3 petDelta{1.4f, 0, -0.3f};
    float previewDegreesPerSecond = 40;
    float previewStepDegrees = 2;
    Engine::Vector2 previewTexels{384, 240};
    // The wallet (its counters stay in view over the shop) and where its strip sits while the shop
    // shows: from the screen's top right corner, clear of the preview and the meta items' rows.
    Engine::ComponentHandle<UIHud> hud;
    Engine::Vector2 walletOffset{-16, -16};
    // The picture name the preview's image shows.
    static constexpr const char* kPreviewSprite = "shop_preview";

    static constexpr CustomizableKind kTabs[] = {CustomizableKind::CK_PLAYER_SKIN, CustomizableKind::CK_PET,
                                                 CustomizableKind::CK_SPECIAL_ATTACK};

    // The tab a page name opens: "shop" (skins), "shop_pets", "shop_attacks".
    static std::optional<CustomizableKind> TabNamed(std::string_view name);

    void Show() override;
    void Hide() override;
    bool OnBack() override;
    void OpenPanel(CustomizableKind kind);
    CustomizableKind CurrentPanel() const { return panel; }
    // Picks a slot of the open tab (an owned one becomes the current choice); false when unknown.
    bool SelectSlot(const std::string& id);
    // Buys the picked slot and makes it the current choice; false when it cannot be bought.
    bool Purchase();
    // Makes the picked slot, when owned, the current choice.
    bool Apply();

    const std::vector<CustomizableSlot>& Slots() const { return slots; }
    const std::string& Picked() const { return picked; }
    // The tab's button of a kind (null for a kind the shop has no tab for).
    Engine::ButtonWidget* TabButton(CustomizableKind kind) const;
    // The grid's button for a slot of the open tab (null when not shown).
    Engine::ButtonWidget* SlotButton(const std::string& id) const;
    UIMetaItemsList& MetaItems() { return metaItems; }
    const ShopPreview& Preview() const { return preview; }

    Engine::ButtonWidget* FirstFocus() const override;
    std::span<const std::string_view> RequiredBindings() const override;
    void RefreshTexts() override;
    void VisitFields(Engine::FieldVisitor& v) override;

protected:
    void OnBound() override;
    void Update() override;

private:
    Customizables* Owned() const;
    void Refresh();
    void RefreshSlots();
    void RefreshPicked();
    void BindPreview();
    void RefreshPreview();
    void PlaceWallet(bool inShop);
    CustomizableKind panel = CustomizableKind::CK_PLAYER_SKIN;
    std::vector<CustomizableSlot> slots;
    std::string picked;
    // Grid cells ever made; those beyond the open tab's count stay hidden.
    std::vector<Engine::WidgetBindings> cells;
    UIMetaItemsList metaItems;
    ShopPreview preview;
};

} // namespace Wavecity
