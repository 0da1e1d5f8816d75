#include "stats/StatsHandler.h"

#include "stats/StatsHelpers.h"

namespace Wavecity {

StatsHandler::StatsHandler(const std::vector<StatValue>& base) : CurrentValues(base), baseValues(&base) {}

float StatsHandler::GetValue(std::string_view type) const {
    const StatValue* stat = StatsHelpers::GetStat(CurrentValues, type);
    return stat ? stat->value : 0.0f;
}

void StatsHandler::UpdateValues(const std::vector<StatUpgrade>& globalUpgrade,
                                const std::vector<StatUpgrade>& selfUpgrade) {
    for (StatValue& current : CurrentValues) {
        // Both lists come from the same base list, so the base value always exists.
        const StatValue* base = StatsHelpers::GetStat(*baseValues, current.type);
        float v = base ? base->value : current.value;
        // Sum first, then the percentage factor, then the ratio factor; self before global.
        if (const StatUpgrade* s = StatsHelpers::GetStat(selfUpgrade, current.type))
            v = (1.0f + s->ratioChange) * ((v + s->addAbs) * (1.0f + s->addPercent / 100.0f));
        if (const StatUpgrade* g = StatsHelpers::GetStat(globalUpgrade, current.type))
            v = (1.0f + g->ratioChange) * ((v + g->addAbs) * (1.0f + g->addPercent / 100.0f));
        current.value = v;
    }
    onUpdate.Raise();
}

} // namespace Wavecity
