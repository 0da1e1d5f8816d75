/*
 * Builds the publisher's objects as one switched-off branch, connects them and then wakes them
 * together. A separate step links the feature switches to the kit.
 */
#include "publisher/PublisherSceneBuilder.h"

#include "engine/scene/Scene.h"

namespace Wavecity {

PublisherObjects BuildPublisherServices(Engine::Scene& scene, Engine::SceneObject* parent,
                                        const LocalKitSettings& settings, bool remoteCohort) {
    PublisherObjects out;
    // Built switched off so that the facade wakes with the kit and the provider already there.
    Engine::SceneObject* root = scene.CreateObject("PublisherServices", parent, false);
    out.kit = scene.CreateObject("PublisherKit", root)->AddComponent<LocalPublisherKit>();
    // Copied before the branch is activated, so the kit already has its settings when it wakes.
    out.kit->settings = settings;
    Engine::SceneObject* services = scene.CreateObject("MetaServices", root);
    out.cohorts = services->AddComponent<PublisherCohortProvider>();
    out.cohorts->remoteSettings = remoteCohort;
    out.services = services->AddComponent<MetaServices>();
    // Set here so that the facade does not search the scene, where it could find a different
    // provider first.
    out.services->cohortProvider = Engine::HandleOf(out.cohorts);
    out.analytics = scene.CreateObject("Analytics", root)->AddComponent<AnalyticsController>();
    root->SetActive(true);
    return out;
}

void ConnectRemoteFeatures(Toolkit::RemoteFeaturesOverride& featuresOverride, const LocalPublisherKit& kit) {
    // Captures a handle, not the reference, because the stored function may outlive the kit.
    featuresOverride.source = [handle = Engine::HandleOf(&kit)] {
        LocalPublisherKit* k = handle.Get();
        return k ? k->GetRemoteFeatures() : Toolkit::RemoteFeatures{};
    };
}

} // namespace Wavecity
