#pragma once
// Linear RGBA colours with components in [0, 1]. Authored colours are "#rrggbb" or "#rrggbbaa".
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Engine {

struct Color {
    float r = 1, g = 1, b = 1, a = 1;

    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
    constexpr bool operator==(const Color&) const = default;

    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }

    static Color Lerp(const Color& a, const Color& b, float t);
    constexpr Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    constexpr Color WithAlpha(float alpha) const { return {r, g, b, alpha}; }

    // Parses "#rrggbb" or "#rrggbbaa"; nothing when the text is not such a colour.
    static std::optional<Color> FromHex(std::string_view text);
    std::string ToHex() const;
    uint32_t ToRGBA8() const;
};

} // namespace Engine
