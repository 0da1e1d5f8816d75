#pragma once
// The settings screen, opened over the main menu: its pages (controls, about, privacy) and the
// confirmation pop-up that stands before resetting progress and quitting. The screens are authored
// in data/templates/ui/menu.json; this component finds their widgets by binding name. Going back
// from its first page closes it onto the main menu.
//
// Keys and the gamepad reach every button: the focus moves within the page on top (the pop-up while
// it is open), and Escape or the gamepad's B goes back one step (HandleBack, the one place for it).
#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"
#include "engine/ui/FocusNavigator.h"
#include "engine/ui/WidgetTemplate.h"

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Engine {
class ButtonWidget;
class Canvas;
class InputState;
class PopupWidget;
class TextWidget;
class Widget;
} // namespace Engine

namespace Wavecity {

class AppController;
class AppInventoryController;
class AppSettings;
class CoreController;
class SavedDataController;

class UIInterimMenu : public Engine::Component {
    WAVECITY_COMPONENT(UIInterimMenu)
public:
    enum class Page { Main, Settings, Controls, About, Privacy };

    Engine::ComponentHandle<AppController> app;
    Engine::ComponentHandle<AppSettings> settings;
    Engine::ComponentHandle<SavedDataController> savedData;
    Engine::ComponentHandle<AppInventoryController> inventory;
    Engine::ComponentHandle<CoreController> core;
    // The screens as authored.
    Engine::WidgetNode layout;
    // The game's version, shown on the settings and about pages.
    std::string version = "1.0.0";
    // Leaves the game (after the player confirmed), by the application controller's path.
    std::function<void()> onQuit;
    // Keys and gamepad; the menu reads them each frame while it shows (none: mouse and code only).
    Engine::InputState* input = nullptr;
    // The page the menu opens on the first time it shows, instead of its main page.
    std::optional<Page> firstPage;
    // "settings", "controls", "about", "privacy"; nothing for any other name.
    static std::optional<Page> PageNamed(std::string_view name);

    // Subscribed to the application's return to the menu state: closes this screen, or opens the
    // page the command line asked for at the first showing.
    void ShowMainMenu();
    void Hide();
    bool IsShowing() const;
    bool SettingsShowing() const;
    Page CurrentPage() const { return page; }
    // The buttons' actions.
    void ShowSettings(bool on);
    // The settings page over a run (the pause panel's Settings): leaving it closes the menu and
    // calls `back` instead of going to the main page.
    void ShowSettingsOverRun(std::function<void()> back);
    void ShowPage(Page shown);
    // Opens the confirmation pop-up; `action` runs only on its Yes.
    void Confirm(const std::string& questionKey, std::function<void()> action);
    bool ConfirmShowing() const;
    // Escape / B: closes the pop-up (as No), else goes up one page; false on the main page.
    bool HandleBack();

    // Builds `layout` under `parent`; `canvas` is the one the focus moves on.
    void BindWidgets(Engine::Widget& parent, Engine::Canvas* canvas = nullptr);
    Engine::FocusNavigator& Focus() { return focus; }
    // A bound button by its binding name in menu.json ("vibration", "confirmYes", ...).
    Engine::ButtonWidget* Button(std::string_view bind) const;
    // The back button of the page shown.
    Engine::ButtonWidget* BackButton() const;
    // A bound text, or a bound button's label, as shown.
    std::string LabelOf(std::string_view bind) const;

    // The binding names menu.json must provide.
    static std::span<const std::string_view> RequiredBindings();

    void VisitFields(Engine::FieldVisitor& v) override;

protected:
    void Awake() override;
    void Update() override;

private:
    void Refresh();
    void RefreshSettings();
    // Writes the authored texts again in the language now in use (it may have changed since the
    // screens were built: the save's language is applied after, and the settings change it).
    void LocalizeTexts();
    void Listen();
    void ConnectButtons();
    void FocusTopmost();
    Engine::Widget* PageWidget(Page p) const;
    bool listening = false;
    Page page = Page::Main;
    std::function<void()> confirmed;
    std::function<void()> backToRun;
    Engine::WidgetBindings bound;
    // Each authored text by its widget's path below the root, with its localization key.
    std::vector<std::pair<std::string, std::string>> textKeys;
    Engine::Canvas* canvas = nullptr;
    Engine::FocusNavigator focus;
    Engine::Widget* root = nullptr;
    Engine::PopupWidget* confirmPopup = nullptr;
};

} // namespace Wavecity
