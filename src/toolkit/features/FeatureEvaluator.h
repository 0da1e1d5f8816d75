#pragma once
// Whether a feature is on for this player: its authored default, then the values of the player's
// cohort, then the override, cached per id until ClearCache. The logic of ABFeaturesController,
// usable without a scene. Holds its definition, provider and override by pointer; they outlive it.
#include "toolkit/features/ABFeaturesDef.h"
#include "toolkit/features/FeaturesOverride.h"
#include "toolkit/features/IABCohortProvider.h"

#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace Toolkit {

class FeatureEvaluator {
public:
    FeatureEvaluator() = default;
    FeatureEvaluator(const ABFeaturesDef* def, IABCohortProvider* cohortProvider,
                     FeaturesOverride* featuresOverride = nullptr)
        : def(def), cohortProvider(cohortProvider), featuresOverride(featuresOverride) {}

    // With the cache on, the first answer for an id (false included) stands until ClearCache; without
    // it, every question is evaluated afresh and the cache is neither read nor written.
    bool IsFeatureActive(std::string_view id, bool useCache = true);
    void ClearCache() { features.clear(); }

    // The answer without the cache. An id that no feature declares is false, and the override is not
    // asked about it. Without a definition every id is undeclared; without a cohort provider no cohort
    // value applies.
    bool Evaluate(std::string_view id) const;

    const ABFeaturesDef* def = nullptr;
    IABCohortProvider* cohortProvider = nullptr;
    FeaturesOverride* featuresOverride = nullptr;      // optional
    std::map<std::string, bool, std::less<>> features; // the cache
};

} // namespace Toolkit
