#include "gamecore/RunFeatures.h"

#include "toolkit/features/ABFeaturesController.h"

namespace Wavecity::RunFeatures {

bool IsActive(std::string_view feature) {
    // Without a feature controller no switch is on.
    Toolkit::ABFeaturesController* features = Toolkit::ABFeaturesController::Instance();
    return features && features->IsFeatureActive(feature, true);
}

} // namespace Wavecity::RunFeatures
