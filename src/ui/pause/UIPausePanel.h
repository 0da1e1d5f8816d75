#pragma once
// The pause panel of a run: Escape, P or the gamepad's Start freeze the run and show it (as does
// losing the window's focus); it lists the weapons and items in hand and offers to resume, to open
// the settings, or to quit to the menu behind a confirmation. Resuming gives back the time scale the
// run had when it paused: 0 when the level-up panel was open, so the game stays frozen under it.
//
// UIPauseKeys opens it. Keys and the gamepad drive it like the mouse: the arrows and the D-pad move the
// focus, Enter or A press, Escape or B go back one step (the confirmation closes as No, the panel resumes),
// and P or Start resume. The screen is authored in data/templates/ui/pause.json.
#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"
#include "engine/ui/FocusNavigator.h"
#include "engine/ui/WidgetTemplate.h"
#include "toolkit/menus/UIMenuBase.h"

#include <functional>
#include <span>
#include <string>
#include <string_view>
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
class CoreController;
class UILevelUp;

class UIPausePanel : public Toolkit::UIMenuBase {
    WAVECITY_COMPONENT(UIPausePanel)
public:
    // One weapon or item in hand as the panel lists it: bindings "thumb", "name" and "level".
    Engine::WidgetNode entryLayout;

    Engine::ComponentHandle<CoreController> core;
    // Quitting goes back to the menu through the application controller (none: nothing to quit to).
    Engine::ComponentHandle<AppController> app;
    // Hidden when the run is left from under it.
    Engine::ComponentHandle<UILevelUp> levelUp;
    // Shows the settings screen over the panel; the screen calls `back` when the player leaves it.
    // None: the settings button is not shown.
    std::function<void(std::function<void()> back)> openSettings;

    // ---- what the panel shows (tests and the debug panel read it)
    struct InHand {
        std::string name, sprite, level;
        bool weapon = false;
    };
    std::vector<InHand> inHand;
    // The time scale the run had when it paused, given back on resume.
    float timeScaleBefore = 1;
    bool confirmShown = false;
    bool settingsShown = false;

    // A run is being played and the panel is not already up.
    // Whether a screen over the run has the keys (the chest room, a reward pop-up): its back key
    // closes it and must not open this panel as well. None set: no such screen.
    std::function<bool()> screenOver;
    bool CanPause() const;
    bool IsShowing() const;
    // Freezes the run and shows the panel; nothing when it cannot pause.
    void Pause();
    // Gives the run its time scale back and hides the panel.
    void Resume();
    // The quit button: asks first.
    void TryQuit();
    // The confirmation's answer: yes leaves the run for the menu (time runs again there), no goes
    // back to the panel, still paused.
    void AnswerQuit(bool yes);
    void OpenSettings();
    // The window lost the focus: the run pauses, it does not go to the background.
    void OnFocusLost();

    // Keys and the gamepad, read each frame (not owned; none reads nothing).
    void SetInput(const Engine::InputState* in) { input = in; }
    static std::span<const std::string_view> RequiredBindings();
    // Builds the authored screen under `parent` on `canvas` (where the focus moves).
    void BindWidgets(Engine::Canvas& canvas, Engine::Widget& parent);
    Engine::ButtonWidget* Button(std::string_view bind) const;
    Engine::FocusNavigator& Focus() { return focus; }

    void VisitFields(Engine::FieldVisitor& v) override;

protected:
    void LateUpdate() override;

private:
    friend class UIPauseKeys;
    // Opens the panel on a pause key, and drives it while it shows.
    void HandleKeys();
    void CollectInHand();
    void RefreshWidgets();
    void FocusTopmost();
    void SetPaused(bool on);

    const Engine::InputState* input = nullptr;
    Engine::Canvas* canvas = nullptr;
    Engine::FocusNavigator focus;
    Engine::WidgetBindings bound;
    Engine::Widget* list = nullptr;
    Engine::PopupWidget* confirm = nullptr;
    Engine::TextWidget* promptText = nullptr;
    bool showing = false;
    // The entries' widgets are rebuilt when the list changed.
    bool listDirty = false;
    // The key that closed the settings screen this frame is not read again here.
    bool keysTaken = false;
};

// Reads the pause panel's keys each frame, whether it shows or not (a hidden menu's object is
// switched off and hears nothing): Escape, P or Start, and B over the level-up panel, which has no
// way back of its own, open it; once open it takes the keys as its class comment says.
class UIPauseKeys : public Engine::Component {
    WAVECITY_COMPONENT(UIPauseKeys)
public:
    Engine::ComponentHandle<UIPausePanel> panel;

protected:
    void Update() override;
};

} // namespace Wavecity
