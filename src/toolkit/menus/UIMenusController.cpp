/*
 * Hands the menus below it their controller, opens the default one and routes the back key. Awake
 * sets the controllers before hiding and showing, because Show and Hide reach the popup stack
 * through them. Menus are held by handles, so one that is gone reads as null and is passed over.
 */
#include "toolkit/menus/UIMenusController.h"

#include "engine/input/InputState.h"
#include "toolkit/menus/UIMenuBase.h"

#include <algorithm>

namespace Toolkit {

void UIMenusController::Awake() {
    std::vector<UIMenuBase*> menus;
    GetComponentsInChildren(menus, true);
    AllSubMenus.clear();
    for (UIMenuBase* m : menus) {
        AllSubMenus.emplace_back(m);
        InitSubMenu(*m);
    }
    UIMenuBase* def = defaultMenu.Get();
    HideAllExcept(def);
    if (def) def->Show();
}

void UIMenusController::InitSubMenu(UIMenuBase& menu) {
    menu.SetMenuController(this);
}

void UIMenusController::HideAll() {
    HideAllExcept(nullptr);
}

void UIMenusController::HideAllExcept(UIMenuBase* except) {
    // A copy: hiding changes the stack, and a menu's listeners may change the list.
    std::vector<Engine::ComponentHandle<UIMenuBase>> menus = AllSubMenus;
    // Menus that are already inactive are hidden too, so their onHide is raised as well.
    for (auto& h : menus)
        if (UIMenuBase* m = h.Get(); m && m != except) m->Hide();
}

void UIMenusController::PushPopup(UIMenuBase* popup) {
    if (popup) popupStack.emplace_back(popup);
}

void UIMenusController::PopPopup(UIMenuBase* popup) {
    // Entries of menus that are gone are swept out on the way.
    std::erase_if(popupStack, [&](const auto& h) { return h.Get() == popup || !h; });
}

bool UIMenusController::IsOnStack(const UIMenuBase* menu) const {
    return std::any_of(popupStack.begin(), popupStack.end(), [&](const auto& h) { return h.Get() == menu; });
}

bool UIMenusController::HandleBack() {
    // Walks a copy because OnBack can hide the menu and shrink popupStack. If the top menu
    // refuses, the one beneath is asked.
    std::vector<Engine::ComponentHandle<UIMenuBase>> copy = popupStack;
    for (auto it = copy.rbegin(); it != copy.rend(); ++it) {
        UIMenuBase* m = it->Get();
        if (m && m->OnBack()) return true;
    }
    return false;
}

void UIMenusController::Update() {
    if (input && input->BackReleased()) HandleBack();
}

} // namespace Toolkit
