/*
 * Samples colour and alpha along 0..1 from two independent key lists, and converts them to and
 * from JSON. The constructor sorts both lists by time, which Sample needs for its binary search.
 * FromJson collects keys in authored order and leaves the sorting to the constructor. A plain list
 * of colours feeds both channels, while the object form may give alpha its own keys.
 */
#include "engine/math/Gradient.h"

#include "engine/math/MathJson.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <string>

namespace Engine {

namespace {

template <typename Key>
void SortByTime(std::vector<Key>& keys) {
    // Stable, so keys of equal time keep their authored order, which decides the two sides of a
    // hard step.
    std::stable_sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) { return a.time < b.time; });
}

// Blends a key channel at t (already in [0, 1]). `get` reads the channel from a key.
template <typename Key, typename Value, typename Get, typename Blend>
Value Sample(const std::vector<Key>& keys, float t, Value none, Get get, Blend blend) {
    // A channel without keys reads as the caller's default: white for colour, 1 for alpha.
    if (keys.empty()) return none;
    if (t <= keys.front().time) return get(keys.front());
    if (t >= keys.back().time) return get(keys.back());
    auto next =
        std::upper_bound(keys.begin(), keys.end(), t, [](float v, const Key& k) { return v < k.time; });
    const Key& a = *(next - 1);
    const Key& b = *next;
    // The checks above leave t strictly inside the key range, so a.time <= t < b.time and the
    // divisor is positive. Two keys at the same time make a step: just before it the earlier one
    // is approached, and at that time the later one is returned.
    return blend(get(a), get(b), (t - a.time) / (b.time - a.time));
}

float ReadTime(const nlohmann::json& j, const std::string& where) {
    float t = 0;
    if (!MathJson::ReadFloat(j, t) || t < 0 || t > 1) MathJson::ThrowExpected(where, "a time in [0, 1]", j);
    return t;
}

void ReadColors(const nlohmann::json& list, const std::string& field, std::vector<GradientColorKey>& colors,
                std::vector<GradientAlphaKey>& alphas) {
    if (!list.is_array()) MathJson::ThrowExpected(field, R"(a list of ["#rrggbb", time] keys)", list);
    for (size_t i = 0; i < list.size(); ++i) {
        const nlohmann::json& k = list[i];
        std::string where = field + "[" + std::to_string(i) + "]";
        if (!k.is_array() || k.size() != 2 || !k[0].is_string())
            MathJson::ThrowExpected(where, R"(["#rrggbb", time])", k);
        auto color = Color::FromHex(k[0].get_ref<const std::string&>());
        if (!color) MathJson::ThrowExpected(where, R"(a colour "#rrggbb" or "#rrggbbaa")", k[0]);
        float t = ReadTime(k[1], where);
        // One authored colour becomes two keys at the same time. The colour key is made opaque,
        // and its alpha goes to the alpha channel, so "#ff000080" at 0.5 adds red and an alpha of
        // 128/255 there.
        colors.push_back({color->WithAlpha(1), t});
        alphas.push_back({color->a, t});
    }
}

} // namespace

Gradient::Gradient(std::vector<GradientColorKey> c, std::vector<GradientAlphaKey> a)
    : colorKeys(std::move(c)), alphaKeys(std::move(a)) {
    SortByTime(colorKeys);
    SortByTime(alphaKeys);
}

Color Gradient::Evaluate(float t) const {
    // Both channels get the same clamped position, which Sample expects.
    t = t > 0 ? (t < 1 ? t : 1.0f) : 0.0f; // NaN reads as 0
    Color rgb = Sample(
        colorKeys, t, Color::White(), [](const GradientColorKey& k) { return k.color; },
        [](const Color& a, const Color& b, float u) { return Color::Lerp(a, b, u); });
    float alpha = Sample(
        alphaKeys, t, 1.0f, [](const GradientAlphaKey& k) { return k.alpha; },
        [](float a, float b, float u) { return a + (b - a) * u; });
    // Alpha comes only from the alpha keys; whatever the colour keys hold there is overwritten.
    return rgb.WithAlpha(alpha);
}

Gradient Gradient::FromJson(const nlohmann::json& json, std::string_view fieldName) {
    std::string field(fieldName);
    std::vector<GradientColorKey> colors;
    std::vector<GradientAlphaKey> alphas;
    if (json.is_array()) {
        ReadColors(json, field, colors, alphas);
        return Gradient(std::move(colors), std::move(alphas));
    }
    if (!json.is_object())
        MathJson::ThrowExpected(
            field, R"(a list of ["#rrggbb", time] keys or {"colors": [...], "alphas": [...]})", json);
    // Unknown names are rejected, so a misspelt key raises an error instead of being silently
    // ignored.
    for (const auto& [key, value] : json.items())
        if (key != "colors" && key != "alphas")
            MathJson::ThrowExpected(field + "." + key, R"(only "colors" and "alphas")", value);
    auto c = json.find("colors");
    if (c != json.end()) ReadColors(*c, field + ".colors", colors, alphas);
    auto a = json.find("alphas");
    if (a != json.end()) {
        // An explicit list replaces the alphas taken from the colours rather than adding to them.
        // An empty list therefore makes the gradient opaque throughout. This must come after the
        // colours are read.
        alphas.clear();
        std::string where = field + ".alphas";
        if (!a->is_array()) MathJson::ThrowExpected(where, "a list of [alpha, time] keys", *a);
        for (size_t i = 0; i < a->size(); ++i) {
            const nlohmann::json& k = (*a)[i];
            std::string at = where + "[" + std::to_string(i) + "]";
            float alpha = 0;
            if (!k.is_array() || k.size() != 2) MathJson::ThrowExpected(at, "[alpha, time]", k);
            if (!MathJson::ReadFloat(k[0], alpha) || alpha < 0 || alpha > 1)
                MathJson::ThrowExpected(at, "an alpha in [0, 1]", k[0]);
            // Keys are written [alpha, time], with the value first, in the same order as the
            // colour keys.
            alphas.push_back({alpha, ReadTime(k[1], at)});
        }
    }
    return Gradient(std::move(colors), std::move(alphas));
}

nlohmann::json Gradient::ToJson() const {
    nlohmann::json colors = nlohmann::json::array(), alphas = nlohmann::json::array();
    // Forcing alpha to 1 makes ToHex write six digits, since alpha has its own list. Colours are
    // rounded to 8 bits a component here, while alphas and times are written as numbers.
    for (const GradientColorKey& k : colorKeys)
        colors.push_back({k.color.WithAlpha(1).ToHex(), k.time});
    for (const GradientAlphaKey& k : alphaKeys)
        alphas.push_back({k.alpha, k.time});
    // Both lists are always written, so on reading back the alphas list replaces the opaque alphas
    // implied by the six-digit colours.
    return {{"colors", colors}, {"alphas", alphas}};
}

} // namespace Engine
