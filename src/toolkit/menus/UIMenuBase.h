#pragma once
// A screen or popup. Showing it activates its object (and its interface panel), plays its "Show"
// animation when it has one and pushes it on its controller's popup stack; hiding it plays "Hide"
// (or switches it off at once) and takes it off the stack. The back key hides it when `hideOnBack`.
#include "engine/core/Event.h"
#include "engine/render/Animator.h"
#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"
#include "engine/ui/WidgetTemplate.h"

#include <span>
#include <string>
#include <string_view>

namespace Engine {
class Widget;
}

namespace Toolkit {

class UIMenusController;

class UIMenuBase : public Engine::Component {
    WAVECITY_COMPONENT(UIMenuBase)
public:
    // The menu's animation state (not owned), optional; it animates only while `animatorObject`
    // (this menu's object when empty) is active.
    Engine::Animator* animator = nullptr;
    Engine::ObjectHandle animatorObject;
    Engine::ObjectHandle toEnableOnShow;
    bool hideOnBack = false;
    // The interface panel switched on and off with the menu (not owned), optional.
    Engine::Widget* widget = nullptr;
    // The menu's screen as authored (its widget tree); BuildLayout makes it.
    Engine::WidgetNode layout;
    Engine::Event<const std::string&> onShow;
    Engine::Event<const std::string&> onHide;
    Engine::Event<const std::string&, const std::string&> onInteraction;
    Engine::ComponentHandle<UIMenusController> menuController;

    virtual void Show();
    virtual void Hide();
    virtual bool OnBack();
    // Switches the menu off at once (what a "Hide" animation calls at its end).
    void DisableNow();
    void OnInteraction(const std::string& interactionId);
    void SetMenuController(UIMenusController* controller);
    // Shown and on its controller's stack.
    bool IsShown() const;
    // Builds `layout` under `parent` and makes its root this menu's panel (shown while the menu is).
    // Each name of `required` that the layout does not bind is logged as an error naming the menu's
    // type and the binding; the menu works on without that piece.
    Engine::WidgetBindings BuildLayout(Engine::Widget& parent, std::span<const std::string_view> required);

    void VisitFields(Engine::FieldVisitor& v) override;

protected:
    // The animator when it may animate now (it exists and its object is active).
    Engine::Animator* LiveAnimator() const;
};

} // namespace Toolkit
