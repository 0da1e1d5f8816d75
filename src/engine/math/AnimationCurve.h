#pragma once
// Authored curves: keys of (time, value, inTangent, outTangent) joined by cubic Hermite segments and
// held flat before the first key and after the last. An empty curve is 0 everywhere; a single key
// is constant. Evaluating allocates nothing, so curves may be read per object per frame.
//
// In data a curve is either a list of keys or a named shape:
//     [[0, 0], [0.5, 1, 0, 0], [1, 0]]   keys [time, value] or [time, value, inTangent, outTangent]
//     "linear"  "easeInOut"  "constant:1.5"   shapes over [0, 1]
// A two-number key gets the slopes toward its neighbours as tangents, so a list of two-number keys
// is a polyline through its points.
#include <nlohmann/json_fwd.hpp>

#include <span>
#include <string_view>
#include <vector>

namespace Engine {

struct Keyframe {
    float time = 0;
    float value = 0;
    float inTangent = 0;  // slope arriving at the key
    float outTangent = 0; // slope leaving the key
    bool operator==(const Keyframe&) const = default;
};

class AnimationCurve {
public:
    AnimationCurve() = default;
    // The keys are kept in time order (keys of equal time keep their given order).
    explicit AnimationCurve(std::vector<Keyframe> keys);

    // A straight line from (t0, v0) to (t1, v1).
    static AnimationCurve Linear(float t0, float v0, float t1, float v1);
    // `value` between t0 and t1 (and, being clamped, everywhere).
    static AnimationCurve Constant(float t0, float t1, float value);
    // From (t0, v0) to (t1, v1), flat at both ends.
    static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);

    float Evaluate(float time) const;

    // Inserts a key in time order (after the keys of equal time); returns its index.
    size_t AddKey(const Keyframe& key);
    std::span<const Keyframe> Keys() const { return keys; }
    size_t Length() const { return keys.size(); }
    bool operator==(const AnimationCurve&) const = default;

    // Reads the authored forms above. Throws std::runtime_error naming `field` (and the key index)
    // and what was expected; the caller adds the file.
    static AnimationCurve FromJson(const nlohmann::json& json, std::string_view field);
    // Writes the full four-number form of every key, which reads back unchanged.
    nlohmann::json ToJson() const;

private:
    std::vector<Keyframe> keys;
};

} // namespace Engine
