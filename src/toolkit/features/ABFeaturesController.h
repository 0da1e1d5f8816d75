#pragma once
// The one place the game asks whether a feature switch is on:
//     ABFeaturesController::Instance()->IsFeatureActive(ABFeatures::CHEST_ROOM, true)
// Wired to a features definition, a cohort provider and an optional override (components elsewhere in
// the scene, or set by code); answers are cached until ClearCache.
#include "toolkit/features/ABFeaturesDef.h"
#include "toolkit/features/FeatureEvaluator.h"
#include "toolkit/features/FeaturesOverride.h"
#include "toolkit/features/IABCohortProvider.h"
#include "toolkit/features/UniqueInstance.h"

#include "engine/core/Event.h"
#include "engine/scene/Fields.h"

#include <map>
#include <string>
#include <string_view>

namespace Toolkit {

class ABFeaturesController : public UniqueInstance<ABFeaturesController> {
    WAVECITY_COMPONENT(ABFeaturesController)
public:
    Engine::ComponentHandle<IABCohortProvider> cohortProvider;
    Engine::AssetRef<ABFeaturesDef> def;
    Engine::ComponentHandle<FeaturesOverride> featuresOverride; // optional
    // Raised by whoever changes the player's cohort, after clearing the cache.
    Engine::Event<> onCohortChanged;

    void VisitFields(Engine::FieldVisitor& v) override {
        v.Field("cohortProvider", cohortProvider);
        v.Field("def", def);
        v.Field("featuresOverride", featuresOverride);
    }

    bool IsFeatureActive(std::string_view id, bool useCache = true);
    void ClearCache() { evaluator.ClearCache(); }
    // The cache: every id answered with the cache on, and its answer.
    const std::map<std::string, bool, std::less<>>& Features() const { return evaluator.features; }

private:
    FeatureEvaluator evaluator;
};

} // namespace Toolkit
