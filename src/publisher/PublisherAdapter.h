#pragma once
// The thin object behind MetaServices: every operation goes straight to the publisher's kit (or, for
// cohorts, to the cohort provider), without feature switches.
#include "engine/scene/Component.h"
#include "publisher/IPublisherKit.h"
#include "publisher/IPublisherServices.h"
#include "publisher/PublisherCohortProvider.h"

#include <functional>

namespace Wavecity {

class PublisherAdapter final : public IPublisherServices {
public:
    // Where the kits are found at each call (they may appear after the adapter is made).
    using KitLocator = std::function<IPublisherKit*()>;
    using AnalyticsLocator = std::function<IAnalyticsKit*()>;

    PublisherAdapter(PublisherCohortProvider* cohortProvider, KitLocator kit, AnalyticsLocator analytics);

    std::vector<std::string> GetAbTests() override;
    std::string GetPlayerCohort() override;
    void SetPlayerCohort(const std::string& cohortName) override;
    bool IsRewardedVideoAvailable() override;
    void ShowRewardedVideo(RewardedCallback callback, std::string_view rewardedType) override;
    void ShowInterstitial(CompleteCallback onComplete) override;
    void OnGameStarted(int levelNumber) override;
    void OnGameFinished(bool levelComplete, float score, std::string_view levelNumber) override;
    void RequestGdprApplicability(GdprCallback gdprApplicabilityCallback) override;
    void ShowGDPRSettings() override;
    void ShowGDPRBanner() override;
    void ShowBanner() override;
    void HideBanner() override;

    Engine::ComponentHandle<PublisherCohortProvider> cohortProvider;

private:
    KitLocator kit;
    AnalyticsLocator analytics;
};

} // namespace Wavecity
