/*
 * Registers the feature controller, the cohort providers and the remote override as components,
 * and the two definitions as assets. They go to separate registries because scenes hold the former
 * while the latter are data.
 */
#include "toolkit/features/FeatureTypes.h"

#include "toolkit/features/ABFeaturesController.h"
#include "toolkit/features/RemoteFeatures.h"
#include "toolkit/features/ToolkitABCohortProvider.h"

namespace Toolkit {

void RegisterFeatureTypes(Engine::ComponentRegistry& components, Engine::AssetRegistry& assets) {
    components.Register<ABFeaturesController>();
    components.Register<FixedCohortProvider>();
    components.Register<ToolkitABCohortProvider>();
    components.Register<RemoteFeaturesOverride>();
    assets.Register<ABFeaturesDef>();
    assets.Register<ABCohortsDef>();
}

} // namespace Toolkit
