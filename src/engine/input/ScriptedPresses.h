#pragma once
// Presses of keys and gamepad buttons at given frames, fed to an input model as a player would make
// them: for screenshots of what a key opens (`--press escape@600`) and for scripts.
//
//   "escape@600"   Escape goes down at frame 600 and up at frame 601
//   "pad-start@40" the gamepad's Start
// Names: the letters a-z, 0-9, escape, enter, space, tab, up, down, left, right, and pad- followed
// by a, b, x, y, back, start, up, down, left, right.
#include "engine/input/InputState.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace Engine {

struct ScriptedPress {
    std::variant<Key, GamepadButton> what;
    uint64_t frame = 0;
};

// Nothing when the text is not "name@frame" with a known name and a frame of at least 1.
std::optional<ScriptedPress> ParseScriptedPress(std::string_view text);

class ScriptedPresses {
public:
    void Add(ScriptedPress press) { presses.push_back(press); }
    bool Empty() const { return presses.empty(); }
    // Call once a frame before the frame `next` begins (InputState::BeginFrame): presses due at
    // `next` go down, those of the frame before go up.
    void Feed(InputState& input, uint64_t next) const;

private:
    std::vector<ScriptedPress> presses;
};

} // namespace Engine
