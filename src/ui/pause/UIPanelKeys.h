#pragma once
// Keys and the gamepad for a run panel made of buttons (the end panel): while the panel shows, the
// arrows or the D-pad move the focus between its buttons and Enter, Space or A press the one
// focused, as a tap would. The focus appears with the first key or button, never for taps.
#include "engine/scene/Component.h"
#include "engine/ui/FocusNavigator.h"

namespace Engine {
class Canvas;
class InputState;
class Widget;
} // namespace Engine

namespace Wavecity {

class UIPanelKeys : public Engine::Component {
    WAVECITY_COMPONENT(UIPanelKeys)
public:
    // The panel's widget on `canvas` and the input read each frame (none of them owned).
    void Bind(Engine::Canvas* canvas, Engine::Widget* panel, const Engine::InputState* input);
    Engine::FocusNavigator& Focus() { return focus; }

protected:
    void Update() override;

private:
    Engine::Canvas* canvas = nullptr;
    Engine::Widget* panel = nullptr;
    const Engine::InputState* input = nullptr;
    Engine::FocusNavigator focus;
    bool scoped = false;
};

} // namespace Wavecity
