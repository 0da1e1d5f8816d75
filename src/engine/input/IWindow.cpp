/*
 * Matches a window mode's name exactly and case-sensitively, so "Windowed" yields nothing where
 * "windowed" yields a mode.
 */
#include "engine/input/IWindow.h"

namespace Engine {

std::optional<WindowMode> WindowModeNamed(std::string_view name) {
    if (name == "windowed") return WindowMode::Windowed;
    if (name == "fullscreen") return WindowMode::Fullscreen;
    if (name == "borderless") return WindowMode::Borderless;
    return std::nullopt;
}

} // namespace Engine
