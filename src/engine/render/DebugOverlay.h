#pragma once
// The debug panel's contents (toggled by F1 in a window): frame figures the engine fills in and a
// free text area the game writes to. Drivers without a display ignore it.
#include <string>

namespace Engine {

struct DebugOverlay {
    bool visible = false;
    float frameMilliseconds = 0; // set by the loop
    int objectCount = 0;         // set by the loop
    std::string gameText;        // anything the game wants shown
};

} // namespace Engine
