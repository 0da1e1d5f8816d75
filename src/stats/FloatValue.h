#pragma once
// A tunable number field: a default, optionally overridden by a stat reader. Authored as a record:
//     "hpStat": { "defaultValue": 5, "statOverride": "Stats/HP" }
// where the override is a path to an UpgradableStat inside the template.
#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"
#include "stats/UpgradableStat.h"

namespace Wavecity {

struct FloatValue {
    float defaultValue = 0;
    Engine::ComponentHandle<UpgradableStat> statOverride;

    // The override's value when it is set, alive and has one; else the default.
    float Value() const;
    // The live override, or null.
    UpgradableStat* Override() const { return statOverride.Get(); }

    void VisitFields(Engine::FieldVisitor& v) {
        v.Field("defaultValue", defaultValue);
        v.Field("statOverride", statOverride);
    }
};

} // namespace Wavecity
