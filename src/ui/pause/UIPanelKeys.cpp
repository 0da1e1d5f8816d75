/*
 * Gives a button panel key and gamepad focus while it is visible: Update sets the focus scope once
 * when the panel appears and clears it once when it goes, with scoped remembering which was done
 * last.
 */
#include "ui/pause/UIPanelKeys.h"

#include "engine/input/InputActions.h"
#include "engine/input/InputState.h"
#include "engine/ui/Widget.h"

namespace Wavecity {

void UIPanelKeys::Bind(Engine::Canvas* c, Engine::Widget* p, const Engine::InputState* in) {
    canvas = c;
    panel = p;
    input = in;
    scoped = false;
    focus.ClearScope();
}

void UIPanelKeys::Update() {
    if (!canvas || !panel || !input) return;
    if (!panel->ActiveInHierarchy()) {
        if (scoped) focus.ClearScope();
        scoped = false;
        return;
    }
    if (!scoped) {
        focus.SetScope(*canvas, *panel);
        scoped = true;
    }
    // Taps need no focus; keys and the gamepad move or press it.
    if (Engine::DeviceMovesFocus(input->LastDevice())) focus.HandleInput(*input);
}

} // namespace Wavecity
