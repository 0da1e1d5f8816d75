#include "toolkit/features/FeatureEvaluator.h"

namespace Toolkit {

bool FeatureEvaluator::IsFeatureActive(std::string_view id, bool useCache) {
    if (!useCache) return Evaluate(id);
    if (auto it = features.find(id); it != features.end()) return it->second;
    const bool value = Evaluate(id);
    features.emplace(std::string(id), value);
    return value;
}

bool FeatureEvaluator::Evaluate(std::string_view id) const {
    const ABFeature* feature = def ? def->Find(id) : nullptr;
    if (!feature) return false;
    bool value = feature->defaultOn;
    if (cohortProvider) {
        // The provider is asked once per entry: a provider may settle the cohort on first question.
        for (const ABCohortDef& modifier : feature->modifierCohort)
            if (cohortProvider->GetPlayerCohort() == modifier.cohort) value = modifier.onModifier;
    }
    if (featuresOverride) value = featuresOverride->CheckOverride(id, value);
    return value;
}

} // namespace Toolkit
