#pragma once
// A named change of a stat: an absolute part, a percentage and a ratio, aimed at the item that owns
// it or at every owned item that has the stat.
#include "engine/scene/Fields.h"

#include <cstdint>
#include <string>

namespace Wavecity {

enum class StatUpgradeTarget : int32_t {
    SUT_SELF = 0,   // the item that owns the upgrade
    SUT_GLOBAL = 1, // every owned item that has this stat
};
WAVECITY_ENUM_NAMES(StatUpgradeTarget, SUT_SELF, SUT_GLOBAL)

struct StatUpgrade {
    std::string type;
    StatUpgradeTarget target = StatUpgradeTarget::SUT_SELF;
    float addAbs = 0;
    // Percentage points: applied as x (1 + addPercent / 100).
    float addPercent = 0;
    // Applied as x (1 + ratioChange).
    float ratioChange = 0;

    StatUpgrade Clone() const { return *this; }
    // (1 + ratioChange) x ((addAbs + baseVal) x (1 + addPercent / 100)), in single precision.
    float Apply(float baseVal) const;
    // Merges `other` into this one: absolutes and percentages add, ratios multiply. Merging another
    // stat, or the same stat aimed at another target, is a programming error and throws
    // std::logic_error ("Trying to add different stats", "Trying to add same stats with different
    // target").
    void Add(const StatUpgrade& other);

    void VisitFields(Engine::FieldVisitor& v) {
        v.Field("type", type, Engine::FieldRule::Names("stat"));
        v.Field("target", target);
        v.Field("addAbs", addAbs, Engine::FieldRule::Range(-1e6, 1e6));
        v.Field("addPercent", addPercent);
        v.Field("ratioChange", ratioChange);
    }
};

} // namespace Wavecity
