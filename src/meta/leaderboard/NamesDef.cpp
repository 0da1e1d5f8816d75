/*
 * Picks the names that suit a skin and checks that none is empty.
 */
#include "meta/leaderboard/NamesDef.h"

namespace Wavecity {

// Returns copies, so the caller may use up the list without changing the definition.
std::vector<std::string> NamesDef::GetNames(NameSex skinSex) const {
    std::vector<std::string> out;
    for (const NameDef& n : names)
        if (skinSex == NameSex::Neutral || n.sex == NameSex::Neutral || n.sex == skinSex)
            out.push_back(n.name);
    return out;
}

void NamesDef::Validate(Engine::FieldValidation& v) const {
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i].name.empty()) v.Fail("names[" + std::to_string(i) + "].name", "a name is not empty");
}

} // namespace Wavecity
