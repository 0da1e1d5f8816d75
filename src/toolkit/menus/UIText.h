#pragma once
// The texts of the interface in the current language: a key's text ("#key#" when the scene has no
// localization manager or the language no such key), and the same with {0}, {1}, ... filled.
#include <span>
#include <string>
#include <string_view>

namespace Toolkit::UIText {

std::string Localize(std::string_view key);
std::string LocalizeFormat(std::string_view key, std::span<const std::string> args);

} // namespace Toolkit::UIText
