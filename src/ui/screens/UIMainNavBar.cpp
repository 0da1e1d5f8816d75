/*
 * Runs the navigation bar: it ties each place's button to a callback supplied from outside, marks
 * the page now showing and switches the shop's badge. The bar opens no screen by itself; a click
 * only calls the matching callback, and whoever opens the page calls Show with its type to move
 * the mark. The callbacks need to be set before that Show, since it decides there which buttons
 * are visible.
 */
#include "ui/screens/UIMainNavBar.h"

#include "engine/ui/ButtonWidget.h"
#include "engine/ui/ImageWidget.h"

namespace Wavecity {

namespace {
// OnBound and Show both walk this list, so a type missing from it would get neither a click action
// nor a colour.
constexpr UIMainNavBarButtonType kTypes[] = {UIMainNavBarButtonType::MAIN, UIMainNavBarButtonType::SHOP,
                                             UIMainNavBarButtonType::CITY,
                                             UIMainNavBarButtonType::LEADERBOARD};
const Engine::Color kCurrent{0.98f, 0.78f, 0.25f, 1};
const Engine::Color kOther{0.25f, 0.3f, 0.4f, 1};
} // namespace

std::string_view UIMainNavBar::BindOf(UIMainNavBarButtonType type) {
    switch (type) {
    case UIMainNavBarButtonType::MAIN:
        return "main";
    case UIMainNavBarButtonType::SHOP:
        return "shop";
    case UIMainNavBarButtonType::LEADERBOARD:
        return "leaderboard";
    case UIMainNavBarButtonType::CITY:
        return "city";
    }
    return "main";
}

std::span<const std::string_view> UIMainNavBar::RequiredBindings() const {
    static constexpr std::string_view kNames[] = {"main", "shop", "city", "leaderboard", "shopNotif"};
    return kNames;
}

void UIMainNavBar::OnBound() {
    for (UIMainNavBarButtonType type : kTypes)
        UIMenu::OnClick(BindOf(type), [this, type] { OnClick(type); });
}

void UIMainNavBar::Show(UIMainNavBarButtonType currentType) {
    current = currentType;
    // When the bar is already up, changing page only moves the mark; the base Show, which
    // localizes the texts again, is skipped.
    if (!IsShowing()) UIMenu::Show();
    for (UIMainNavBarButtonType type : kTypes) {
        Engine::ButtonWidget* b = Button(BindOf(type));
        if (!b) continue;
        const std::function<void()>& action = type == UIMainNavBarButtonType::MAIN          ? onMain
                                              : type == UIMainNavBarButtonType::SHOP        ? onShop
                                              : type == UIMainNavBarButtonType::LEADERBOARD ? onLeaderboard
                                                                                            : onCity;
        b->active = bool(action);
        b->color = type == currentType ? kCurrent : kOther;
    }
    // Runs after the loop because the badge depends on whether the shop button has just been made
    // active.
    UpdateNotifs();
}

void UIMainNavBar::UpdateNotifs() {
    SetActive("shopNotif", Showing("shop") && hasNewSkinToPurchase && hasNewSkinToPurchase());
}

void UIMainNavBar::OnClick(UIMainNavBarButtonType type) {
    switch (type) {
    case UIMainNavBarButtonType::MAIN:
        if (onMain) onMain();
        break;
    case UIMainNavBarButtonType::SHOP:
        if (onShop) onShop();
        break;
    case UIMainNavBarButtonType::LEADERBOARD:
        if (onLeaderboard) onLeaderboard();
        break;
    case UIMainNavBarButtonType::CITY:
        if (onCity) onCity();
        break;
    }
}

} // namespace Wavecity
