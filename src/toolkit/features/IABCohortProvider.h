#pragma once
// Where the player's A/B cohort comes from: the toolkit's own draw (ToolkitABCohortProvider), a name
// given by the caller, such as a command-line flag (FixedCohortProvider), or the publisher's services.
#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"

#include <string>
#include <utility>
#include <vector>

namespace Toolkit {

class IABCohortProvider : public Engine::Component {
public:
    virtual std::string GetPlayerCohort() = 0;
    virtual std::vector<std::string> GetAvailableCohorts() = 0;
};

// A cohort fixed by the caller. No cohort is the empty string.
class FixedCohortProvider final : public IABCohortProvider {
    WAVECITY_COMPONENT(FixedCohortProvider)
public:
    explicit FixedCohortProvider(std::string cohort = {}) : cohort(std::move(cohort)) {}

    std::string GetPlayerCohort() override { return cohort; }
    std::vector<std::string> GetAvailableCohorts() override { return {}; }
    void SetPlayerCohort(std::string name) { cohort = std::move(name); }

    void VisitFields(Engine::FieldVisitor& v) override { v.Field("cohort", cohort); }

    std::string cohort;
};

} // namespace Toolkit
