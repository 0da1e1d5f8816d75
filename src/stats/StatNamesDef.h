#pragma once
// The stat names the game's data uses, each with what it means. Stats are matched by exact,
// case-sensitive name, so a misspelt name in an item or a reader silently reads 0: the data checks
// hold every authored name against this list.
#include "engine/assets/Asset.h"
#include "engine/scene/Fields.h"

#include <string>
#include <string_view>
#include <vector>

namespace Wavecity {

struct StatNameDef {
    std::string name;
    std::string meaning;

    void VisitFields(Engine::FieldVisitor& v) {
        v.Field("name", name, Engine::FieldRule::Defines("stat"));
        v.Field("meaning", meaning);
    }
};

class StatNamesDef : public Engine::Asset {
public:
    WAVECITY_ASSET(StatNamesDef)

    std::vector<StatNameDef> stats;

    bool Contains(std::string_view name) const;

    void VisitFields(Engine::FieldVisitor& v) override { v.Field("stats", stats); }
    // Names are not empty and not listed twice.
    void Validate(Engine::FieldValidation& v) const override;
};

} // namespace Wavecity
