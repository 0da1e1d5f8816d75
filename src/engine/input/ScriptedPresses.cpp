/*
 * Parses presses written as a name and a frame number, and replays them into an InputState as
 * ordinary key and button events. Feed keeps no record of progress: it compares each stored frame
 * with the `next` it is given. The caller must therefore pass every frame number once, since a
 * skipped one loses the presses or releases due then.
 */
#include "engine/input/ScriptedPresses.h"

#include <charconv>
#include <utility>

namespace Engine {

namespace {

std::optional<std::variant<Key, GamepadButton>> Named(std::string_view name) {
    // Needs A to Z, and Num0 to Num9 below, to stay contiguous and in order in Key: 'c' gives A +
    // 2, which is C.
    if (name.size() == 1 && name[0] >= 'a' && name[0] <= 'z') return Key(int(Key::A) + (name[0] - 'a'));
    if (name.size() == 1 && name[0] >= '0' && name[0] <= '9') return Key(int(Key::Num0) + (name[0] - '0'));
    static constexpr std::pair<std::string_view, Key> kKeys[] = {
        {"escape", Key::Escape}, {"enter", Key::Enter}, {"space", Key::Space},
        {"tab", Key::Tab},       {"up", Key::Up},       {"down", Key::Down},
        {"left", Key::Left},     {"right", Key::Right}, {"f12", Key::F12}};
    for (const auto& [n, k] : kKeys)
        if (n == name) return k;
    static constexpr std::pair<std::string_view, GamepadButton> kButtons[] = {
        {"pad-a", GamepadButton::A},           {"pad-b", GamepadButton::B},
        {"pad-x", GamepadButton::X},           {"pad-y", GamepadButton::Y},
        {"pad-back", GamepadButton::Back},     {"pad-start", GamepadButton::Start},
        {"pad-up", GamepadButton::DPadUp},     {"pad-down", GamepadButton::DPadDown},
        {"pad-left", GamepadButton::DPadLeft}, {"pad-right", GamepadButton::DPadRight}};
    for (const auto& [n, b] : kButtons)
        if (n == name) return b;
    return std::nullopt;
}

} // namespace

std::optional<ScriptedPress> ParseScriptedPress(std::string_view text) {
    const size_t at = text.find('@');
    if (at == std::string_view::npos) return std::nullopt;
    const auto what = Named(text.substr(0, at));
    const std::string_view number = text.substr(at + 1);
    uint64_t frame = 0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), frame);
    // Requiring `end` to reach the end of the text rejects trailing characters: "a@12x" fails
    // although 12 was read. An empty number fails through `error`.
    if (!what || error != std::errc() || end != number.data() + number.size() || frame < 1)
        return std::nullopt;
    return ScriptedPress{*what, frame};
}

void ScriptedPresses::Feed(InputState& input, uint64_t next) const {
    for (const ScriptedPress& p : presses) {
        const bool down = p.frame == next, up = p.frame + 1 == next;
        // A press at frame 40 acts on two calls only: 40 sends the down, 41 the up that clears
        // `held`.
        if (!down && !up) continue;
        if (const Key* key = std::get_if<Key>(&p.what))
            down ? input.KeyDown(*key) : input.KeyUp(*key);
        else
            down ? input.GamepadButtonDown(std::get<GamepadButton>(p.what))
                 : input.GamepadButtonUp(std::get<GamepadButton>(p.what));
    }
}

} // namespace Engine
