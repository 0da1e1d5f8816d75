/*
 * Exposes and checks the character tuning, and turns the experience table into a requirement for a
 * level index. CopyLevelsFromArea parses the authoring text with ParseLine and swaps the table in
 * only once the whole text has parsed. GetlevelMaxXp reads that table and extends it past its end;
 * the cumulative sum and both listings are built on it.
 */
#include "gamecore/defs/PlayerDef.h"

#include "engine/assets/ObjectTemplate.h"
#include "engine/core/Log.h"
#include "engine/scene/SceneObject.h"
#include "gamecore/TemplateChecks.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace Wavecity {

void PlayerDef::VisitFields(Engine::FieldVisitor& v) {
    v.Field("prefab", prefab);
    v.Field("itemNumberDisplayedDuringLevelUp", itemNumberDisplayedDuringLevelUp);
    v.Field("maxMoveSpeed", maxMoveSpeed);
    v.Field("maxAimRadius", maxAimRadius);
    v.Field("postItemProtectDuration", postItemProtectDuration);
    v.Field("armStopAimDelay", armStopAimDelay);
    v.Field("armAimMoveSpeed", armAimMoveSpeed);
    v.Field("armAimRotationSpeed", armAimRotationSpeed);
    v.Field("levelUpXpArray", levelUpXpArray, Engine::FieldRule::Range(1, 1e9));
    v.Field("xpLevelPastValue", xpLevelPastValue, Engine::FieldRule::Range(1, 1e9));
    v.Field("levelUpPostMult", levelUpPostMult, Engine::FieldRule::AtLeast(0));
}

void PlayerDef::Validate(Engine::FieldValidation& v) const {
    if (levelUpXpArray.empty()) v.Fail("levelUpXpArray", "needs the experience of at least one level");
    // An unset prefab is accepted; a template that is set has to pass the check.
    if (prefab)
        if (std::string problem = TemplateChecks::Run("player", *prefab); !problem.empty())
            v.Fail("prefab", problem);
}

int32_t PlayerDef::GetlevelMaxXp(int32_t levelIdx) const {
    const int32_t length = int32_t(levelUpXpArray.size());
    // Loading refuses an empty table; a character without one never levels up.
    if (length == 0) return std::numeric_limits<int32_t>::max();
    // A negative index reads as level 0.
    if (levelIdx < 0) levelIdx = 0;
    if (levelIdx < length) return levelUpXpArray[size_t(levelIdx)];
    const double last = levelUpXpArray.back();
    // The exponent is 1 at the first index past the table: with entries 10 and 20 and a factor of
    // 1.2, index 2 gives 24 and index 3 gives 28.8, rounded to 29.
    const double value = last * std::pow(double(levelUpPostMult), double(levelIdx - length + 1));
    // The curve grows geometrically: far past the table it leaves the 32-bit range, where the
    // requirement stays at the largest count instead of wrapping to a negative one.
    if (std::isnan(value)) return 0;
    const double rounded = std::nearbyint(value); // to nearest, halves to even
    // The limits are tested while the value is still a double, because converting an out-of-range
    // double to int32_t is undefined.
    if (rounded >= double(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
    if (rounded <= double(std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
    return int32_t(rounded);
}

int64_t PlayerDef::GetCumulativeMaxXp(int32_t levelIdx) const {
    // The sum is 64-bit because a few saturated requirements would overflow 32 bits. A negative
    // index gives 0.
    int64_t sum = 0;
    for (int32_t i = 0; i <= levelIdx; ++i)
        sum += GetlevelMaxXp(i);
    return sum;
}

namespace {
bool ParseLine(std::string_view line, int32_t& out) {
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t'))
        line.remove_prefix(1);
    while (!line.empty() && (line.back() == ' ' || line.back() == '\t'))
        line.remove_suffix(1);
    // from_chars accepts a minus sign but no plus, so a leading plus is dropped first.
    if (!line.empty() && line.front() == '+') line.remove_prefix(1);
    if (line.empty()) return false;
    auto [end, error] = std::from_chars(line.data(), line.data() + line.size(), out);
    // The number must use up the whole line: "12a" stops early and fails, and a value too big for
    // 32 bits comes back as an error.
    return error == std::errc() && end == line.data() + line.size();
}
} // namespace

bool PlayerDef::CopyLevelsFromArea() {
    std::vector<int32_t> parsed;
    std::string_view text = xpLevelPastValue;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        if (!line.empty()) {
            int32_t value = 0;
            if (!ParseLine(line, value)) {
                Engine::Log::Error("Failed to parse text. Try again (one number per line)");
                return false;
            }
            parsed.push_back(value);
        }
        // "\r\n" is one line break; a lone "\r" or "\n" is one too.
        if (end < text.size() && text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ++end;
        // In "10\r\n20" the break is found at 2, end moves on to 3 and the next line starts at 4.
        start = end + 1;
    }
    levelUpXpArray = std::move(parsed);
    return true;
}

void PlayerDef::LogLevels() const {
    for (int32_t i = 0; i < 100; ++i)
        Engine::Log::Info("Lvl {0} => xpMax = {1}", i, GetlevelMaxXp(i));
}

void PlayerDef::LogCumulativeLevels() const {
    for (int32_t i = 0; i < 100; ++i)
        Engine::Log::Info("Lvl {0} => xpMax = {1}", i, GetCumulativeMaxXp(i));
}

} // namespace Wavecity
