#include "engine/input/NullWindow.h"

#include "engine/input/InputState.h"

namespace Engine {

NullWindow::NullWindow(int w, int h) : width(w), height(h) {}

void NullWindow::SimulateResize(int w, int h) {
    pendingWidth = w;
    pendingHeight = h;
}

void NullWindow::SimulateFocus(bool f) {
    pendingFocus = f ? 1 : 0;
}

void NullWindow::PumpEvents(InputState& input) {
    if (pendingWidth > 0 && pendingHeight > 0) {
        width = pendingWidth;
        height = pendingHeight;
        pendingWidth = pendingHeight = 0;
        if (onResized) onResized(width, height);
    }
    input.SetScreenSize(width, height);
    if (pendingFocus >= 0) {
        bool f = pendingFocus == 1;
        pendingFocus = -1;
        if (f != focused) {
            focused = f;
            // A finger on the glass when focus goes is not a drag that continues on return.
            if (!f) input.CancelAllPointers();
            if (onFocusChanged) onFocusChanged(f);
        }
    }
}

} // namespace Engine
