/*
 * Looks names up in the authored list and reports its faulty entries, both by linear scans.
 */
#include "stats/StatNamesDef.h"

namespace Wavecity {

bool StatNamesDef::Contains(std::string_view name) const {
    for (const StatNameDef& s : stats)
        if (s.name == name) return true;
    return false;
}

void StatNamesDef::Validate(Engine::FieldValidation& v) const {
    for (size_t i = 0; i < stats.size(); ++i) {
        if (stats[i].name.empty()) v.Fail("stats", "a stat name is empty");
        // Each pair is compared once, so a name listed three times makes three matches.
        for (size_t j = 0; j < i; ++j)
            if (stats[j].name == stats[i].name)
                v.Fail("stats", "the stat \"" + stats[i].name + "\" is listed twice");
    }
}

} // namespace Wavecity
