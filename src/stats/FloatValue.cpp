/*
 * Resolves a tunable number on every call, asking the live stat before the default.
 */
#include "stats/FloatValue.h"

#include "stats/UpgradableStat.h"

namespace Wavecity {

float FloatValue::Value() const {
    if (UpgradableStat* stat = statOverride.Get())
        if (std::optional<float> v = stat->GetValue()) return *v;
    return defaultValue;
}

} // namespace Wavecity
