#pragma once
// The invented names the leaderboard shows around the player, each with the sex it suits.
#include "engine/assets/Asset.h"
#include "engine/scene/Fields.h"

#include <string>
#include <vector>

namespace Wavecity {

enum class NameSex { Male = 0, Female = 1, Neutral = 2 };
WAVECITY_ENUM_NAMES(NameSex, Male, Female, Neutral)

struct NameDef {
    std::string name;
    NameSex sex = NameSex::Neutral;
    void VisitFields(Engine::FieldVisitor& v) {
        v.Field("name", name);
        v.Field("sex", sex);
    }
};

struct NamesDef : Engine::Asset {
    WAVECITY_ASSET(NamesDef)

    std::vector<NameDef> names;

    // The names that suit `skinSex` (neutral ones always; all of them for a neutral skin), in list order.
    std::vector<std::string> GetNames(NameSex skinSex) const;

    void VisitFields(Engine::FieldVisitor& v) override { v.Field("names", names); }
    void Validate(Engine::FieldValidation& v) const override;
};

} // namespace Wavecity
