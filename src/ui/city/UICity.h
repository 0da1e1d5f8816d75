#pragma once
// The city screen: the city of the playing world seen by the city scene's camera, with the building
// to pay for next, its price, and a button to hold: while held, city coins go into the building at
// an accelerating rate, each payment flying as a bill to it, and the building rises as it is paid.
// Arrows move to the previous or next world's city (the city slides), a locked world shows its city
// locked with the rewards its building will bring. Each payment lets the main menu show the world
// rewards it passed (the paying stops under them); a completed city closes the screen, and the menu
// celebrates it and moves on to the next world.
//
// Every device can do all of it: the mouse or a finger on the buttons, keys (hold Space or Enter to
// pay, Left/Right for the cities, Escape to leave) and the gamepad (hold A, the d-pad or shoulders, B).
// The screen is authored in data/templates/ui/city.json; its widgets are found by binding name.
#include "city/PayHold.h"
#include "engine/core/Event.h"
#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"
#include "engine/ui/WidgetTemplate.h"
#include "ui/screens/UIWorldLockedRewards.h"

#include <cstdint>
#include <deque>
#include <string>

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
class UIHud;
class UIInterimMenu;
class UIMainMenu;
} // namespace Wavecity

namespace Wavecity::CityBuilding {
class Building;
class CityBuildingController;
class CityBuildingScene;
} // namespace Wavecity::CityBuilding

namespace Wavecity {

class UICity : public Engine::Component {
    WAVECITY_COMPONENT(UICity)
public:
    Engine::WidgetNode layout;

    Engine::ComponentHandle<CityBuilding::CityBuildingScene> scene;
    // The main menu, under which the city button shows, and the settings that may cover it.
    Engine::ComponentHandle<UIMainMenu> menu;
    Engine::ComponentHandle<UIInterimMenu> settings;
    // The wallet strip, moved clear of the city's arrows while the city shows.
    Engine::ComponentHandle<UIHud> wallet;
    Engine::InputState* input = nullptr;

    Engine::Event<> onUpdate;
    Engine::Event<> onUpgrade;
    Engine::Event<> onEndUpgrade;
    Engine::Event<> onFreeUpgrade;

    void BindWidgets(Engine::Widget& parent);
    // The main menu's city button opens this screen; its badge and its meta items ask the city.
    void ConnectMenu(UIMainMenu& mainMenu);
    void Setup();
    // Opens the screen on the playing world's city; `unlocked`: that world may be built.
    void Show(bool unlocked);
    // The city of the playing world behind the main menu, without the screen's controls.
    void ShowBehindMenu(bool unlocked);
    void Close();
    bool IsOpen() const;
    bool Unlocked() const { return unlocked; }

    void RefreshBuilding();
    void StartUpgrade();
    void StopUpgrade();
    bool Paying() const { return hold.Holding(); }
    void UpgradeCurrent();
    void FreePartialUpgrade();
    void FreeUpgrade();
    void Back();
    void BrowseCity(int32_t step);

    // The screen's own pop-up (the welcome of a city never opened); true while it runs.
    bool CheckRewards();
    // Its own pop-up or the main menu's world rewards are showing: nothing is paid under them.
    bool RewardShowing() const;
    const UIWorldLockedRewards& LockedRewards() const { return lockedRewards; }
    void CloseReward();

    Engine::ButtonWidget* Button(std::string_view bind) const;
    std::string TextOf(std::string_view bind) const;
    CityBuilding::CityBuildingController* Controller() const;
    AppController* App() const;

    void VisitFields(Engine::FieldVisitor& v) override;

protected:
    void Update() override;

private:
    void HandleKeys();
    void PayWhileHeld();
    void ShowNextReward();
    void ConnectButtons();
    void Show(Engine::Widget* w, bool on);
    bool unlocked = true;
    bool listening = false;
    CityBuilding::PayHold hold;
    UIWorldLockedRewards lockedRewards;
    Engine::ComponentHandle<CityBuilding::Building> payingBuilding;
    std::deque<std::string> pendingRewards;
    bool rewardRoutine = false;
    Engine::WidgetBindings bound;
    Engine::Widget* root = nullptr;
    Engine::Widget* screen = nullptr;
    Engine::PopupWidget* rewardPopup = nullptr;
};

} // namespace Wavecity
