/*
 * Builds keyframe curves, samples them and converts them to and from JSON. Evaluate depends on
 * keys being in time order, and every way of filling a curve keeps that order: the constructor
 * sorts, AddKey inserts in place, and FromJson sorts before it works out missing tangents. The
 * named shapes are ordinary two-key curves, so evaluation has no special cases for them.
 */
#include "engine/math/AnimationCurve.h"

#include "engine/math/MathJson.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <stdexcept>
#include <string>

namespace Engine {

namespace {

bool EarlierTime(const Keyframe& a, const Keyframe& b) {
    return a.time < b.time;
}

float Slope(const Keyframe& a, const Keyframe& b) {
    float dt = b.time - a.time;
    // Keys at the same time form a step with no finite slope, so 0 stands in for a division by
    // zero.
    return dt != 0 ? (b.value - a.value) / dt : 0.0f;
}

constexpr std::string_view kShapes = R"("linear", "easeInOut", "constant:<number>" or a list of keys)";

} // namespace

AnimationCurve::AnimationCurve(std::vector<Keyframe> k) : keys(std::move(k)) {
    std::stable_sort(keys.begin(), keys.end(), EarlierTime);
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
    // With both tangents equal to the slope between the keys, the cubic reduces to a straight
    // line.
    float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0.0f;
    return AnimationCurve({{t0, v0, slope, slope}, {t1, v1, slope, slope}});
}

AnimationCurve AnimationCurve::Constant(float t0, float t1, float value) {
    return AnimationCurve({{t0, value, 0, 0}, {t1, value, 0, 0}});
}

AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1) {
    // Zero tangents give 3s² - 2s³ between the ends: from 0 to 1, a quarter of the way reads
    // 0.15625 and the middle 0.5.
    return AnimationCurve({{t0, v0, 0, 0}, {t1, v1, 0, 0}});
}

float AnimationCurve::Evaluate(float time) const {
    if (keys.empty()) return 0;
    // Written so that a NaN time reads the first key rather than falling through the search.
    if (!(time > keys.front().time)) return keys.front().value;
    // Past this check some key is strictly later than the time, so the search below can't return
    // end(). Where the last keys share a time, the last of them gives the value.
    if (time >= keys.back().time) return keys.back().value;
    // First key strictly after `time`; the one before it is at or before `time`, so dt > 0.
    auto next = std::upper_bound(keys.begin(), keys.end(), time,
                                 [](float t, const Keyframe& k) { return t < k.time; });
    const Keyframe& k1 = *next;
    const Keyframe& k0 = *(next - 1);
    float dt = k1.time - k0.time;
    float s = (time - k0.time) / dt;
    float s2 = s * s, s3 = s2 * s;
    // Cubic Hermite weights for the two values and two tangents. Tangents are slopes per unit of
    // time, while s runs over 0..1, hence the factor dt. Example: keys (0, 0) and (2, 4) with
    // slopes 2, read at time 1, give 0 + 0.5 + 2 - 0.5 = 2.
    float h00 = 2 * s3 - 3 * s2 + 1;
    float h10 = s3 - 2 * s2 + s;
    float h01 = -2 * s3 + 3 * s2;
    float h11 = s3 - s2;
    return h00 * k0.value + h10 * dt * k0.outTangent + h01 * k1.value + h11 * dt * k1.inTangent;
}

size_t AnimationCurve::AddKey(const Keyframe& key) {
    auto index = std::upper_bound(keys.begin(), keys.end(), key, EarlierTime) - keys.begin();
    keys.insert(keys.begin() + index, key);
    return static_cast<size_t>(index);
}

AnimationCurve AnimationCurve::FromJson(const nlohmann::json& json, std::string_view field) {
    if (json.is_string()) {
        const std::string& name = json.get_ref<const std::string&>();
        if (name == "linear") return Linear(0, 0, 1, 1);
        if (name == "easeInOut") return EaseInOut(0, 0, 1, 1);
        constexpr std::string_view prefix = "constant:";
        if (name.starts_with(prefix)) {
            const char* first = name.data() + prefix.size();
            const char* last = name.data() + name.size();
            float value = 0;
            auto [end, error] = std::from_chars(first, last, value);
            // The whole remainder must be one finite number: "constant:1.5x" stops short of last,
            // and "constant:inf" parses but isn't finite. Both fall through to the error below.
            if (error == std::errc() && end == last && first != last && std::isfinite(value))
                return Constant(0, 1, value);
        }
        MathJson::ThrowExpected(field, kShapes, json);
    }
    if (!json.is_array()) MathJson::ThrowExpected(field, kShapes, json);

    std::vector<Keyframe> read;
    std::vector<bool> autoTangents;
    read.reserve(json.size());
    for (size_t i = 0; i < json.size(); ++i) {
        const nlohmann::json& k = json[i];
        Keyframe key;
        // The size is checked before any element is read, and the first failure stops the rest.
        bool ok = k.is_array() && (k.size() == 2 || k.size() == 4) && MathJson::ReadFloat(k[0], key.time) &&
                  MathJson::ReadFloat(k[1], key.value);
        if (ok && k.size() == 4)
            ok = MathJson::ReadFloat(k[2], key.inTangent) && MathJson::ReadFloat(k[3], key.outTangent);
        if (!ok)
            MathJson::ThrowExpected(std::string(field) + "[" + std::to_string(i) + "]",
                                    "[time, value] or [time, value, inTangent, outTangent] of numbers", k);
        read.push_back(key);
        autoTangents.push_back(k.size() == 2);
    }
    // Order first, so that the tangents of two-number keys follow their neighbours in time.
    std::vector<size_t> order(read.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    // Sorts indices rather than keys, so that autoTangents, still in authored order, can be looked
    // up through order[i].
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return read[a].time < read[b].time; });
    std::vector<Keyframe> sorted;
    sorted.reserve(read.size());
    for (size_t i : order)
        sorted.push_back(read[i]);
    for (size_t i = 0; i < sorted.size(); ++i) {
        if (!autoTangents[order[i]]) continue;
        // For [0, 0], [0.5, 1], [1, 0] the middle key gets 2 arriving and -2 leaving. The outer
        // tangents of the first and last key stay 0, which has no effect because the curve is flat
        // beyond them.
        if (i > 0) sorted[i].inTangent = Slope(sorted[i - 1], sorted[i]);
        if (i + 1 < sorted.size()) sorted[i].outTangent = Slope(sorted[i], sorted[i + 1]);
    }
    AnimationCurve curve;
    // Already sorted, so the keys are moved straight in without going through the sorting
    // constructor.
    curve.keys = std::move(sorted);
    return curve;
}

nlohmann::json AnimationCurve::ToJson() const {
    nlohmann::json out = nlohmann::json::array();
    for (const Keyframe& k : keys)
        out.push_back({k.time, k.value, k.inTangent, k.outTangent});
    return out;
}

} // namespace Engine
