#pragma once
// The menu between runs, until the main menu with its world map exists: the wallet and best score,
// the world to play (browse with the arrows; a locked one cannot be started), Play, and a settings
// page with the three device settings. It shows whenever the game enters the menu state, and hides
// with the run's interface and end panel behind it; a brand-new player skips it into a first run.
// A save that had to be set aside or cannot be written is said here, under the buttons.
#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"

#include <string>

namespace Engine {
class ButtonWidget;
class TextWidget;
class Widget;
} // namespace Engine

namespace Wavecity {

class AppController;
class AppInventoryController;
class AppSettings;
class CoreController;
class SavedDataController;
class UICoreGame;
class UIRunEndPanel;

class UIInterimMenu : public Engine::Component {
    WAVECITY_COMPONENT(UIInterimMenu)
public:
    Engine::ComponentHandle<AppController> app;
    Engine::ComponentHandle<AppSettings> settings;
    Engine::ComponentHandle<SavedDataController> savedData;
    Engine::ComponentHandle<AppInventoryController> inventory;
    Engine::ComponentHandle<CoreController> core;
    Engine::ComponentHandle<UICoreGame> coreGame;
    Engine::ComponentHandle<UIRunEndPanel> endPanel;

    // Subscribed to the application's return to the menu state.
    void ShowMainMenu();
    void Hide();
    bool IsShowing() const;
    bool SettingsShowing() const;
    // A brand-new player: no level beyond the first, none chosen, no city coin, and no city progress
    // (there are no cities yet: their progress counts as 0).
    bool CheckAutoStart();

    // The buttons' actions.
    void Play();
    void BrowseWorld(int32_t step);
    void ShowSettings(bool on);

    void BindWidgets(Engine::Widget& parent);
    Engine::ButtonWidget* PlayButton() const { return playButton; }
    Engine::ButtonWidget* NextWorldButton() const { return nextWorld; }
    Engine::ButtonWidget* PreviousWorldButton() const { return previousWorld; }
    Engine::ButtonWidget* SettingsButton() const { return settingsButton; }
    Engine::ButtonWidget* BackButton() const { return backButton; }
    Engine::ButtonWidget* VibrationButton() const { return vibrationButton; }
    Engine::ButtonWidget* SoundButton() const { return soundButton; }
    Engine::ButtonWidget* JoystickButton() const { return joystickButton; }
    // The message under the buttons (a save in trouble); empty when all is well.
    const std::string& Message() const;
    // The world shown, which Play starts.
    int64_t BrowsedWorld() const { return browsed; }

    void VisitFields(Engine::FieldVisitor& v) override;

protected:
    void Awake() override;

private:
    void Refresh();
    void Listen();
    bool listening = false;
    int64_t browsed = 0;
    Engine::Widget* root = nullptr;
    Engine::Widget* mainPage = nullptr;
    Engine::Widget* settingsPage = nullptr;
    Engine::TextWidget* walletText = nullptr;
    Engine::TextWidget* worldText = nullptr;
    Engine::TextWidget* messageText = nullptr;
    Engine::ButtonWidget* playButton = nullptr;
    Engine::ButtonWidget* previousWorld = nullptr;
    Engine::ButtonWidget* nextWorld = nullptr;
    Engine::ButtonWidget* settingsButton = nullptr;
    Engine::ButtonWidget* backButton = nullptr;
    Engine::ButtonWidget* vibrationButton = nullptr;
    Engine::ButtonWidget* soundButton = nullptr;
    Engine::ButtonWidget* joystickButton = nullptr;
};

} // namespace Wavecity
