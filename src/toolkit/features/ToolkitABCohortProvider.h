#pragma once
// A cohort provider that draws the player's cohort itself, once, and keeps it through the game's own
// save (two callbacks set up by the game). Every cohort, "Control" included, gets the same share.
#include "toolkit/features/ABFeaturesDef.h"
#include "toolkit/features/IABCohortProvider.h"
#include "toolkit/random/Random.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace Toolkit {

class ToolkitABCohortProvider : public IABCohortProvider {
    WAVECITY_COMPONENT(ToolkitABCohortProvider)
public:
    static constexpr const char* ControlCohortName = "Control";

    // A copy takes the configuration only: its own fresh generator, no callbacks, no cohort yet.

    // Reads the cohort the game saved; empty when none was saved.
    using GetSavedCohort = std::function<std::string()>;
    using SaveCohort = std::function<void(const std::string&)>;

    // Stores both callbacks and forgets the current cohort.
    void Setup(GetSavedCohort getSaved, SaveCohort save);

    // The known cohort; else the saved one; else a newly drawn one, which is saved. Without a read
    // callback: logs an error and answers the empty string, keeping nothing.
    std::string GetPlayerCohort() override;
    std::vector<std::string> GetAvailableCohorts() override;
    // Makes `cohort` current and saves it; without a save callback logs an error and changes nothing.
    void SetCurrentCohort(const std::string& cohort);

    // "Control", then the definition's cohorts in order.
    static std::vector<std::string> GetAvailableCohorts(const ABCohortsDef& def);
    // One NextDouble() x; the first candidate whose running share reaches x, else the empty string.
    static std::string DrawRandomCohort(Random& rand, const ABCohortsDef& def);
    // The cohort a draw of `x` gives.
    static std::string CohortAt(double x, const ABCohortsDef& def);

    void VisitFields(Engine::FieldVisitor& v) override { v.Field("cohortsDef", cohortsDef); }

    Engine::AssetRef<ABCohortsDef> cohortsDef; // without one, there is no test cohort and no share
    GetSavedCohort getSavedCohortDelegate;
    SaveCohort saveCohortDelegate;
    std::optional<std::string> currentCohort;
    Random random; // unseeded: every install draws its own cohort

private:
    const ABCohortsDef& Def() const;
};

} // namespace Toolkit
