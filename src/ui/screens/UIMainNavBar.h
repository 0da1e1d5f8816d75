#pragma once
// The bar at the foot of the menu's pages: the main menu, the shop, the city and the leaderboard.
// The page showing is marked current; the shop's badge shows when a skin became purchasable since
// the shop or the leaderboard was last opened. A place whose screen the game does not have yet
// keeps its button hidden.
#include "ui/screens/UIMenu.h"

namespace Wavecity {

enum class UIMainNavBarButtonType { MAIN = 0, SHOP = 1, LEADERBOARD = 2, CITY = 3 };

class UIMainNavBar : public UIMenu {
    WAVECITY_COMPONENT(UIMainNavBar)
public:
    // What each button opens (the interface root sets them; an empty one hides its button).
    std::function<void()> onMain, onShop, onLeaderboard, onCity;
    std::function<bool()> hasNewSkinToPurchase;

    UIMainNavBarButtonType current = UIMainNavBarButtonType::MAIN;

    // Shows the bar with `currentType` marked; the plain Show keeps the mark it had.
    using UIMenu::Show;
    void Show(UIMainNavBarButtonType currentType);
    void UpdateNotifs();
    void OnClick(UIMainNavBarButtonType type);
    static std::string_view BindOf(UIMainNavBarButtonType type);

    std::span<const std::string_view> RequiredBindings() const override;

protected:
    void OnBound() override;
};

} // namespace Wavecity
