/*
 * Applies one stat change to a base value and folds several changes into one.
 */
#include "stats/StatUpgrade.h"

#include <stdexcept>

namespace Wavecity {

float StatUpgrade::Apply(float baseVal) const {
    return (1.0f + ratioChange) * ((addAbs + baseVal) * (1.0f + addPercent / 100.0f));
}

void StatUpgrade::Add(const StatUpgrade& other) {
    if (other.type != type) throw std::logic_error("Trying to add different stats");
    if (other.target != target) throw std::logic_error("Trying to add same stats with different target");
    addAbs += other.addAbs;
    addPercent += other.addPercent;
    // Factors multiply: ratios 0.5 and 0.2 give 1.5 x 1.2 - 1 = 0.8, not 0.7.
    ratioChange = (1.0f + ratioChange) * (1.0f + other.ratioChange) - 1.0f;
}

} // namespace Wavecity
