#pragma once
// The base of the game's screens between and around runs: a menu of the menu framework that knows
// the application controller and the run, built from the layout authored in its template. It finds
// its widgets by binding name, writes its authored texts again in the language in use each time it
// shows, and connects buttons to its actions. While it blocks play it counts among the input
// controller's blockers, so no touch steers the character behind it.
//
// Keys and the gamepad move a focus on the interface root (UIRootController), which scopes it to the
// topmost modal screen; `FirstFocus` is where the focus starts when the screen shows.
#include "engine/ui/WidgetTemplate.h"
#include "toolkit/menus/UIMenuBase.h"

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Engine {
class ButtonWidget;
class TextWidget;
class Widget;
} // namespace Engine

namespace Wavecity {

class AppController;
class CoreController;

class UIMenu : public Toolkit::UIMenuBase {
    WAVECITY_COMPONENT(UIMenu)
public:
    Engine::ComponentHandle<AppController> appController;
    Engine::ComponentHandle<CoreController> core;
    // A modal screen takes the focus alone (the end screens, pop-ups); a page of the menu shares it
    // with the navigation bar.
    bool modal = true;
    // Where "back to the menu" leads when there is no application controller (a run without the
    // meta game: the tests, the load test).
    std::function<void()> onBackToMenu;

    void Setup(AppController* app);
    virtual void OnSetup() {}
    // Builds the layout under `parent`, logging each required binding it lacks.
    void BindWidgets(Engine::Widget& parent);
    virtual std::span<const std::string_view> RequiredBindings() const { return {}; }

    void Show() override;
    void Hide() override;
    bool IsShowing() const { return IsAttached() && IsShown(); }
    // The screen's root widget (none before BindWidgets).
    Engine::Widget* Root() const { return widget; }
    virtual Engine::ButtonWidget* FirstFocus() const { return nullptr; }

    Engine::Widget* Bound(std::string_view bind) const { return bound.Find(bind); }
    // Writes the screen's texts again in the language now in use (the settings may have changed it).
    virtual void RefreshTexts() { LocalizeTexts(); }

    Engine::ButtonWidget* Button(std::string_view bind) const;
    Engine::TextWidget* Text(std::string_view bind) const;
    // A bound text, or a bound button's label, as shown.
    std::string TextOf(std::string_view bind) const;
    // Whether a bound widget is showing (active up to the root).
    bool Showing(std::string_view bind) const;

    void VisitFields(Engine::FieldVisitor& v) override;

protected:
    // After the widgets are built: connect the buttons.
    virtual void OnBound() {}
    void OnClick(std::string_view bind, std::function<void()> action);
    void SetText(std::string_view bind, const std::string& text);
    void SetActive(std::string_view bind, bool on);
    void Block();
    void Unblock();
    // Back to the menu state.
    void BackToMenu();
    void OnDestroy() override;

    void LocalizeTexts();

private:
    Engine::WidgetBindings bound;
    std::vector<std::pair<std::string, std::string>> textKeys;
    bool blocking = false;
};

} // namespace Wavecity
