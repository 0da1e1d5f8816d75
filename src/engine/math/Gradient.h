#pragma once
// Colour gradients over [0, 1]: colour keys and alpha keys, each blended linearly between its keys
// and held flat outside them. No colour keys read as white, no alpha keys as opaque.
//
// In data:
//     [["#ff0000", 0], ["#00ff00", 1]]                          colour keys ("#rrggbbaa" carries alpha too)
//     {"colors": [["#ff0000", 0], ...], "alphas": [[1, 0], [0, 1]]}
// Key times lie in [0, 1]. Without "alphas", the alpha keys come from the colours' own alpha.
#include "engine/math/Color.h"

#include <nlohmann/json_fwd.hpp>

#include <span>
#include <string_view>
#include <vector>

namespace Engine {

struct GradientColorKey {
    Color color; // its alpha is ignored: alpha has its own keys
    float time = 0;
    bool operator==(const GradientColorKey&) const = default;
};

struct GradientAlphaKey {
    float alpha = 1;
    float time = 0;
    bool operator==(const GradientAlphaKey&) const = default;
};

class Gradient {
public:
    Gradient() = default;
    // Keys are kept in time order.
    Gradient(std::vector<GradientColorKey> colorKeys, std::vector<GradientAlphaKey> alphaKeys);

    // `t` is clamped to [0, 1]. Allocates nothing.
    Color Evaluate(float t) const;

    std::span<const GradientColorKey> ColorKeys() const { return colorKeys; }
    std::span<const GradientAlphaKey> AlphaKeys() const { return alphaKeys; }
    bool operator==(const Gradient&) const = default;

    // Throws std::runtime_error naming `field` (and the key) and what was expected.
    static Gradient FromJson(const nlohmann::json& json, std::string_view field);
    // The object form, with colours as "#rrggbb".
    nlohmann::json ToJson() const;

private:
    std::vector<GradientColorKey> colorKeys;
    std::vector<GradientAlphaKey> alphaKeys;
};

} // namespace Engine
