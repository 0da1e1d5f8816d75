#pragma once
// The one facade through which the game reaches the publisher's services: rewarded videos,
// interstitials and banners (each kind gated by its feature switch), analytics reports, cohorts and
// privacy. Reached through MetaServices::Instance().
//
//     if (auto* services = MetaServices::Instance(); services && services->IsRewardedVideoAvailable())
//         services->ShowRewardedVideo([this](bool ok) { if (ok) Respawn(); }, "GameOver_Respawn");
#include "publisher/IPublisherKit.h"
#include "publisher/IPublisherServices.h"
#include "publisher/PublisherAdapter.h"
#include "publisher/PublisherCohortProvider.h"
#include "publisher/SceneService.h"
#include "toolkit/features/UniqueInstance.h"

#include <memory>
#include <string>

namespace Wavecity {

class MetaServices : public Toolkit::UniqueInstance<MetaServices>, public IPublisherServices {
    WAVECITY_COMPONENT(MetaServices)
public:
    // Set in the scene; the first PublisherCohortProvider of the scene when left empty.
    Engine::ComponentHandle<PublisherCohortProvider> cohortProvider;
    // Reported to the second analytics service as the build version.
    std::string applicationVersion = "1.0.0";
    // Created when the component wakes.
    std::unique_ptr<PublisherAdapter> source;

    // The kits (not owned); found in the scene (the first component offering each) when not set.
    void SetKits(IPublisherKit* publisherKit, IAnalyticsKit* analyticsKit);
    IPublisherKit* Kit();
    IAnalyticsKit* Analytics();

    std::vector<std::string> GetAbTests() override;
    std::string GetPlayerCohort() override;
    void SetPlayerCohort(const std::string& cohortName) override;
    // False while "Ads_Rewarded" is off, whatever the kit has.
    bool IsRewardedVideoAvailable() override;
    // No feature test: callers ask for availability first.
    void ShowRewardedVideo(RewardedCallback callback, std::string_view rewardedType) override;
    // With "Ads_Interstitials" off, `onComplete` is called at once.
    void ShowInterstitial(CompleteCallback onComplete) override;
    void OnGameStarted(int levelNumber) override;
    void OnGameFinished(bool levelComplete, float score, std::string_view levelNumber) override;
    void RequestGdprApplicability(GdprCallback gdprApplicabilityCallback) override;
    void ShowGDPRSettings() override;
    void ShowGDPRBanner() override;
    // Forwarded only while "Ads_Banner" is on.
    void ShowBanner() override;
    void HideBanner() override;

    void VisitFields(Engine::FieldVisitor& v) override;

protected:
    void AwakeInstance() override;

private:
    static bool FeatureOn(std::string_view id);

    SceneService<IPublisherKit> kit;
    SceneService<IAnalyticsKit> analytics;
    IAnalyticsKit* versionSentTo = nullptr;
};

} // namespace Wavecity
