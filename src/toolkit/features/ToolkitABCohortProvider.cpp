/*
 * Answers which cohort the player is in, from the value in memory, then the saved one, then a
 * random draw that is saved at once. Setup has to come before the first question, because both
 * callbacks start out empty. The draw lays the cohorts end to end from 0, each as wide as the
 * common share, and takes the one a random number falls in.
 */
#include "toolkit/features/ToolkitABCohortProvider.h"

#include "engine/core/Log.h"

namespace Toolkit {

using Engine::Log;

const ABCohortsDef& ToolkitABCohortProvider::Def() const {
    // Stands in for an unset definition, so callers can use the reference without a null check.
    static const ABCohortsDef none;
    return cohortsDef ? *cohortsDef.Get() : none;
}

void ToolkitABCohortProvider::Setup(GetSavedCohort getSaved, SaveCohort save) {
    getSavedCohortDelegate = std::move(getSaved);
    saveCohortDelegate = std::move(save);
    currentCohort.reset();
}

std::string ToolkitABCohortProvider::GetPlayerCohort() {
    if (currentCohort) return *currentCohort;
    if (!getSavedCohortDelegate) {
        Log::Error("Please call setup of ToolkitABCohortProvider with a valid getSavedCohortDelegate");
        return {};
    }
    std::string saved = getSavedCohortDelegate();
    Log::Info("Saved cohort was : {}", saved);
    // Nothing saved leaves the cohort unknown (rather than known to be empty), so that when the new
    // cohort cannot be saved the next question tries again.
    if (!saved.empty())
        currentCohort = std::move(saved);
    else
        SetCurrentCohort(DrawRandomCohort(random, Def()));
    return currentCohort.value_or(std::string());
}

std::vector<std::string> ToolkitABCohortProvider::GetAvailableCohorts() {
    return GetAvailableCohorts(Def());
}

void ToolkitABCohortProvider::SetCurrentCohort(const std::string& cohort) {
    if (!saveCohortDelegate) {
        Log::Error("Please call setup of ToolkitABCohortProvider with a valid set saveCohortDelegate");
        return;
    }
    // Set before the callback runs, so a callback that asks for the cohort gets this one and
    // starts no new draw.
    currentCohort = cohort;
    saveCohortDelegate(cohort);
    Log::Info("New cohort {} set", cohort);
}

std::vector<std::string> ToolkitABCohortProvider::GetAvailableCohorts(const ABCohortsDef& def) {
    std::vector<std::string> list;
    list.reserve(def.cohorts.size() + 1);
    list.emplace_back(ControlCohortName);
    list.insert(list.end(), def.cohorts.begin(), def.cohorts.end());
    return list;
}

std::string ToolkitABCohortProvider::CohortAt(double x, const ABCohortsDef& def) {
    double sum = 0;
    for (std::string& candidate : GetAvailableCohorts(def)) {
        sum += def.cohortPercentageChance;
        if (x <= sum) return std::move(candidate);
    }
    return {};
}

std::string ToolkitABCohortProvider::DrawRandomCohort(Random& rand, const ABCohortsDef& def) {
    std::string result = CohortAt(rand.NextDouble(), def);
    Log::Info("Draw cohort result : {}", result);
    return result;
}

} // namespace Toolkit
