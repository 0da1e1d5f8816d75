#pragma once
// Tuning of the currencies won in a run.
#include "engine/scene/Fields.h"

#include <cstdint>

namespace Wavecity {

struct CoreCurrenciesDef {
    // Factor applied to the currency won when the player accepts a rewarded video at the end of a stage
    // or of a level.
    int32_t currencyMultiplier = 1;

    void VisitFields(Engine::FieldVisitor& v) { v.Field("currencyMultiplier", currencyMultiplier); }
};

} // namespace Wavecity
