#pragma once
// Test hooks of a run, from keys read in the input model or from the debug panel's buttons: F2
// restarts the level, F3 toggles god mode, F4 holds the special attack at its maximum, F5 shows or
// hides the ground, F6 brings the stage to its last kill, F7 wins; the panel also switches the goo's
// volumetric look. The state goes to the debug panel's text every frame while it shows.
#include "engine/input/InputState.h"
#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"

#include <cstddef>
#include <string>

namespace Engine {
struct DebugOverlay;
}

namespace Wavecity {

class CoreController;

class RunDebugKeys : public Engine::Component {
    WAVECITY_COMPONENT(RunDebugKeys)
public:
    Engine::ComponentHandle<CoreController> core;
    bool enabled = true;
    Engine::Key restartKey = Engine::Key::F2;
    Engine::Key godModeKey = Engine::Key::F3;
    Engine::Key fireModeMaxKey = Engine::Key::F4;
    Engine::Key groundKey = Engine::Key::F5;
    Engine::Key completeStageKey = Engine::Key::F6;
    Engine::Key winKey = Engine::Key::F7;

    // Not owned; either may be null.
    void SetInput(const Engine::InputState* in) { input = in; }
    void SetOverlay(Engine::DebugOverlay* overlay) { debug = overlay; }

    void Restart();
    void ToggleGodMode();
    void ToggleFireModeMax();
    void ToggleGround();
    void CompleteStage();
    void Win();
    // Switches every goo in the scene between its flat and its volumetric look (panel only).
    void ToggleVolumetricGoo();
    // The debug choice of quality: automatic, or one level fixed.
    void NextQuality();
    // The debug panel is on screen (its text is written only then).
    bool PanelVisible() const;
    // The panel's lines for the run as it is now.
    std::string PanelText() const;
    // Extra lines other parts add (the bot's reasoning).
    std::string extraText;

    void VisitFields(Engine::FieldVisitor& v) override;

protected:
    void Update() override;

private:
    // Runs one of the hooks, numbered in the keys' order (the panel's buttons use the same numbers).
    void Act(size_t hook);

    const Engine::InputState* input = nullptr;
    bool volumetricGoo = false;
    Engine::DebugOverlay* debug = nullptr;
};

} // namespace Wavecity
