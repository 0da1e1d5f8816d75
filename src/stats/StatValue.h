#pragma once
// A named number of an item: one base value ("Damages" = 3) that upgrades then raise. Stat names are
// authored strings, compared exactly and case-sensitively.
#include "engine/scene/Fields.h"

#include <string>

namespace Wavecity {

struct StatValue {
    std::string type;
    float value = 0;

    void VisitFields(Engine::FieldVisitor& v) {
        v.Field("type", type, Engine::FieldRule::Names("stat"));
        v.Field("value", value, Engine::FieldRule::Range(-1e6, 1e6));
    }
};

} // namespace Wavecity
