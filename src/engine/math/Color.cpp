/*
 * Blends colours and converts them to and from hex text and packed 32-bit values. ToHex formats
 * the result of ToRGBA8, so both round and clamp alike.
 */
#include "engine/math/Color.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace Engine {

Color Color::Lerp(const Color& a, const Color& b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

std::optional<Color> Color::FromHex(std::string_view text) {
    if (text.size() != 7 && text.size() != 9) return std::nullopt;
    if (text[0] != '#') return std::nullopt;
    auto nibble = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    // Alpha starts at 1, so the six-digit form, which fills only three components, is opaque.
    float comps[4] = {1, 1, 1, 1};
    for (size_t i = 0; i * 2 + 1 < text.size(); ++i) {
        int hi = nibble(text[1 + i * 2]), lo = nibble(text[2 + i * 2]);
        if (hi < 0 || lo < 0) return std::nullopt;
        comps[i] = float(hi * 16 + lo) / 255.0f;
    }
    return Color{comps[0], comps[1], comps[2], comps[3]};
}

uint32_t Color::ToRGBA8() const {
    // Clamps before scaling so that no component spills into its neighbour's byte. 0.5 becomes
    // 127.5 and rounds to 128, or 0x80.
    auto q = [](float v) { return uint32_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    return (q(r) << 24) | (q(g) << 16) | (q(b) << 8) | q(a);
}

std::string Color::ToHex() const {
    uint32_t v = ToRGBA8();
    char buf[16];
    // An opaque colour drops its alpha byte and takes the short form.
    if ((v & 0xff) == 0xff)
        std::snprintf(buf, sizeof buf, "#%06x", v >> 8);
    else
        std::snprintf(buf, sizeof buf, "#%08x", v);
    return buf;
}

} // namespace Engine
