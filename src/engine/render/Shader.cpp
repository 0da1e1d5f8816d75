/*
 * Translates between shading names and ids through one table, where a name's position is its id
 * value.
 */
#include "engine/render/Shader.h"

#include <array>

namespace Engine::Shaders {

namespace {
// Order must match the constants in Shader.h: Standard is 0, GradientSquare is 1.
constexpr std::array<std::string_view, 2> kNames = {"Standard", "GradientSquare"};
}

ShaderId Find(std::string_view name) {
    for (size_t i = 0; i < kNames.size(); ++i)
        if (kNames[i] == name) return ShaderId{uint32_t(i)};
    return {};
}

std::string_view Name(ShaderId id) {
    return id.IsValid() && id.value < kNames.size() ? kNames[id.value] : std::string_view{};
}

} // namespace Engine::Shaders
