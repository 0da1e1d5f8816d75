/*
 * Makes the publisher side known to the engine in one call: its component classes go to the
 * component registry, its definition types to the asset registry.
 */
#include "publisher/PublisherTypes.h"

#include "engine/assets/AssetRegistry.h"
#include "engine/assets/ComponentRegistry.h"
#include "publisher/AdsConfiguration.h"
#include "publisher/AnalyticsController.h"
#include "publisher/LoadingController.h"
#include "publisher/LocalNotificationsManager.h"
#include "publisher/LocalPublisherKit.h"
#include "publisher/MetaServices.h"
#include "publisher/NotificationSystem.h"
#include "publisher/PerformanceManager.h"
#include "publisher/PublisherCohortProvider.h"
#include "publisher/PublisherLoaders.h"

namespace Wavecity {

// Both registries are used during the call and not kept. LoadingScreenView has no header of its
// own name in the list above; its declaration comes in through one of the others.
void RegisterPublisherTypes(Engine::ComponentRegistry& components, Engine::AssetRegistry& assets) {
    components.Register<MetaServices>();
    components.Register<PublisherCohortProvider>();
    components.Register<LocalPublisherKit>();
    components.Register<AnalyticsController>();
    components.Register<LocalNotificationsManager>();
    components.Register<NotificationSystem>();
    components.Register<LoadingController>();
    components.Register<LoadingScreenView>();
    components.Register<MetaServicesLoader>();
    components.Register<PublisherSdkLoader>();
    components.Register<PerformanceManager>();
    // Definitions are assets rather than parts of a scene object, hence the other registry.
    assets.Register<AdsConfiguration>();
    assets.Register<QualityLevelsDef>();
}

} // namespace Wavecity
