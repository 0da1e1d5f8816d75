#include "toolkit/features/ABFeaturesController.h"

namespace Toolkit {

bool ABFeaturesController::IsFeatureActive(std::string_view id, bool useCache) {
    // Read through the handles at each question: a provider or override that was destroyed counts as
    // absent rather than dangling.
    evaluator.def = def.Get();
    evaluator.cohortProvider = cohortProvider.Get();
    evaluator.featuresOverride = featuresOverride.Get();
    return evaluator.IsFeatureActive(id, useCache);
}

} // namespace Toolkit
