#pragma once
// The debug panel's contents (toggled by F1 in a window): frame figures the engine fills in, a free
// text area the game writes to, and buttons the game names. The driver only reports which button was
// clicked; the game acts on it in its own update. Drivers without a display ignore it.
#include <string>
#include <vector>

namespace Engine {

struct DebugOverlay {
    bool visible = false;
    float frameMilliseconds = 0;      // set by the loop
    int objectCount = 0;              // set by the loop
    std::string gameText;             // anything the game wants shown
    std::vector<std::string> buttons; // labels, in order, set by the game
    int clickedButton = -1;           // index into `buttons` clicked since the game last read it

    // The clicked button's index, once; -1 when none.
    int TakeClickedButton() {
        const int clicked = clickedButton;
        clickedButton = -1;
        return clicked;
    }
};

} // namespace Engine
