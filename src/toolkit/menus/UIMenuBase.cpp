/*
 * Switches a menu's object and panel on and off, plays its animator triggers and keeps its
 * controller's popup stack in step. Show activates, animates, raises its event and then pushes.
 * Hide raises its event, pops, and then either leaves the switch-off to the animation or calls
 * DisableNow itself.
 */
#include "toolkit/menus/UIMenuBase.h"

#include "engine/core/Log.h"
#include "engine/ui/Widget.h"
#include "toolkit/menus/UIMenusController.h"
#include "toolkit/menus/UIText.h"

namespace Toolkit {

void UIMenuBase::VisitFields(Engine::FieldVisitor& v) {
    v.Field("animatorObject", animatorObject);
    v.Field("toEnableOnShow", toEnableOnShow);
    v.Field("hideOnBack", hideOnBack);
    v.Field("layout", layout);
}

Engine::WidgetBindings UIMenuBase::BuildLayout(Engine::Widget& parent,
                                               std::span<const std::string_view> required) {
    Engine::WidgetBindings bound = Engine::BuildWidgets(layout, parent, UIText::Localize);
    widget = bound.root;
    // The panel takes the object's own flag, so a layout built for a hidden menu stays hidden
    // until Show.
    widget->active = Object().ActiveSelf();
    for (const std::string& name : bound.Missing(required))
        Engine::Log::Error("{}: the layout binds no widget \"{}\"", TypeName(), name);
    return bound;
}

Engine::Animator* UIMenuBase::LiveAnimator() const {
    if (!animator) return nullptr;
    // An animator on an inactive object counts as none, so Hide then falls through to DisableNow
    // instead of waiting for an animation.
    Engine::SceneObject* o = animatorObject ? animatorObject.Get() : &Object();
    return o && o->ActiveInHierarchy() ? animator : nullptr;
}

void UIMenuBase::Show() {
    // Activation must precede LiveAnimator, which returns null while the object is inactive, and
    // "Show" would then not be set.
    Object().SetActive(true);
    if (widget) widget->active = true;
    if (Engine::SceneObject* extra = toEnableOnShow.Get()) extra->SetActive(true);
    if (Engine::Animator* a = LiveAnimator()) {
        a->ResetTrigger("Hide");
        if (a->HasParameter("Show", Engine::AnimatorParamType::Trigger)) a->SetTrigger("Show");
    }
    onShow.Raise(Name());
    if (UIMenusController* c = menuController.Get()) c->PushPopup(this);
}

void UIMenuBase::Hide() {
    onHide.Raise(Name());
    // The menu leaves the stack before its animation ends, so IsShown is already false while the
    // object is still active.
    if (UIMenusController* c = menuController.Get()) c->PopPopup(this);
    Engine::Animator* a = LiveAnimator();
    if (a) a->ResetTrigger("Show");
    // Without a "Hide" trigger no animation would end in DisableNow, so the menu is switched off
    // directly.
    if (a && a->HasParameter("Hide", Engine::AnimatorParamType::Trigger)) {
        a->SetTrigger("Hide"); // the animation switches the menu off at its end (DisableNow)
    } else {
        DisableNow();
    }
}

void UIMenuBase::DisableNow() {
    if (widget) widget->active = false;
    Object().SetActive(false);
}

bool UIMenuBase::OnBack() {
    if (!hideOnBack) return false;
    Hide();
    return true;
}

void UIMenuBase::OnInteraction(const std::string& id) {
    onInteraction.Raise(Name(), id);
}

void UIMenuBase::SetMenuController(UIMenusController* controller) {
    menuController = Engine::ComponentHandle<UIMenusController>(controller);
}

bool UIMenuBase::IsShown() const {
    UIMenusController* c = menuController.Get();
    // A menu without a controller reports false even while its object is active.
    return Object().ActiveInHierarchy() && c && c->IsOnStack(this);
}

} // namespace Toolkit
