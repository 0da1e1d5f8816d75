#pragma once
// Shared by the JSON readers of this folder (curves, gradients): messages that name the field,
// what it should hold and what it held.
#include <nlohmann/json_fwd.hpp>

#include <string_view>

namespace Engine::MathJson {

// Throws std::runtime_error "<field>: expected <expected>, got <a short dump of got>".
[[noreturn]] void ThrowExpected(std::string_view field, std::string_view expected, const nlohmann::json& got);
// A number that fits a float; false for anything else.
bool ReadFloat(const nlohmann::json& j, float& out);

} // namespace Engine::MathJson
