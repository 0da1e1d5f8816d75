#pragma once
// The enemy families of a world: each race group offers candidate races, one of which is drawn at the
// start of every level so that a level's enemies look consistent and differ between levels.
#include "engine/scene/Fields.h"

#include <string>
#include <vector>

namespace Wavecity {

struct AIRaceGroup {
    std::string groupId;
    // Candidate race ids.
    std::vector<std::string> racePool;

    void VisitFields(Engine::FieldVisitor& v) {
        v.Field("groupId", groupId, Engine::FieldRule::Defines("race group"));
        v.Field("racePool", racePool, Engine::FieldRule::Names("race"));
    }
    // A group with no candidate would make the race draw fail.
    void Validate(Engine::FieldValidation& v) const {
        if (racePool.empty()) v.Fail("racePool", "needs at least one race id");
    }
};

struct AIWorldRacesDef {
    std::vector<AIRaceGroup> racesGroup;

    void VisitFields(Engine::FieldVisitor& v) { v.Field("racesGroup", racesGroup); }
};

} // namespace Wavecity
