#pragma once
// Small builders for the interface's widgets, so that the screens read as their layout.
#include "engine/math/Color.h"
#include "engine/math/Vector.h"

#include <string>

namespace Engine {
class ButtonWidget;
class ImageWidget;
class TextWidget;
class Widget;
} // namespace Engine

namespace Wavecity::HudWidgets {

// A container filling its parent.
Engine::Widget& Layer(Engine::Widget& parent, std::string name);
// A widget anchored at `anchor` of its parent (0..1 on each axis), of `size`, moved by `offset`.
Engine::Widget& Group(Engine::Widget& parent, std::string name, Engine::Vector2 anchor, Engine::Vector2 size,
                      Engine::Vector2 offset = {});
Engine::ImageWidget& Image(Engine::Widget& parent, std::string name, Engine::Vector2 anchor,
                           Engine::Vector2 size, Engine::Color color, std::string sprite = {},
                           Engine::Vector2 offset = {});
Engine::TextWidget& Text(Engine::Widget& parent, std::string name, Engine::Vector2 anchor,
                         Engine::Vector2 size, float fontSize, std::string text = {},
                         Engine::Vector2 offset = {});
Engine::ButtonWidget& Button(Engine::Widget& parent, std::string name, Engine::Vector2 anchor,
                             Engine::Vector2 size, Engine::Color color, std::string label = {},
                             float fontSize = 44);
// A horizontal bar: a dark back with a fill image cut by its fill amount. Returns the fill.
Engine::ImageWidget& Bar(Engine::Widget& parent, std::string name, Engine::Vector2 anchor,
                         Engine::Vector2 size, Engine::Color fill, Engine::Vector2 offset = {});

} // namespace Wavecity::HudWidgets

#include <span>
#include <string_view>

namespace Wavecity::HudWidgets {

// The text of a key in the current language ("#key#" without a localization manager or a text).
std::string Localize(std::string_view key);
// The same with {0}, {1}, ... filled.
std::string LocalizeFormat(std::string_view key, std::span<const std::string> args);

} // namespace Wavecity::HudWidgets
