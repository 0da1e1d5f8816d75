#pragma once
// Puts the publisher side of a game scene together: the local kit (with its settings), the cohort
// provider and the services facade, plus the analytics controller; and points the feature switches'
// remote override at the kit's remote settings.
#include "publisher/AnalyticsController.h"
#include "publisher/LocalKitSettings.h"
#include "publisher/LocalPublisherKit.h"
#include "publisher/MetaServices.h"
#include "publisher/PublisherCohortProvider.h"
#include "toolkit/features/RemoteFeatures.h"

namespace Wavecity {

struct PublisherObjects {
    LocalPublisherKit* kit = nullptr;
    PublisherCohortProvider* cohorts = nullptr;
    MetaServices* services = nullptr;
    AnalyticsController* analytics = nullptr;
};

// Under `parent` (null: at the scene's roots). The cohort provider reads the remote settings' cohort
// when `remoteCohort`, else the kit's own cohort name.
PublisherObjects BuildPublisherServices(Engine::Scene& scene, Engine::SceneObject* parent,
                                        const LocalKitSettings& settings, bool remoteCohort = true);

// The override then answers from the kit's remote features record (none once the kit is gone).
void ConnectRemoteFeatures(Toolkit::RemoteFeaturesOverride& featuresOverride, const LocalPublisherKit& kit);

} // namespace Wavecity
