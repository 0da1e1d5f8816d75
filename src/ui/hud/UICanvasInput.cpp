/*
 * Each frame matches the canvas to the input's screen size and lays it out before handling the
 * pointer, so touches meet current widget positions.
 */
#include "ui/hud/UICanvasInput.h"

#include "engine/input/InputState.h"
#include "engine/ui/Canvas.h"

namespace Wavecity {

void UICanvasInput::Update() {
    if (!canvas || !input) return;
    if (canvas->ScreenWidth() != input->ScreenWidth() || canvas->ScreenHeight() != input->ScreenHeight())
        canvas->SetScreenSize(input->ScreenWidth(), input->ScreenHeight());
    canvas->Layout();
    canvas->ProcessPointer(*input);
}

} // namespace Wavecity
