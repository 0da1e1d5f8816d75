#pragma once
// The fixed set of operations the game asks of the publisher's services: ads, analytics reports,
// cohorts and privacy. MetaServices (the facade the game reaches) and PublisherAdapter (the thin
// object it forwards to) both offer it.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace Wavecity {

class IPublisherServices {
public:
    // True when the video was watched to its reward.
    using RewardedCallback = std::function<void(bool)>;
    using CompleteCallback = std::function<void()>;
    using GdprCallback = std::function<void(bool)>;

    virtual ~IPublisherServices() = default;

    virtual std::vector<std::string> GetAbTests() = 0;
    virtual std::string GetPlayerCohort() = 0;
    virtual void SetPlayerCohort(const std::string& cohortName) = 0;
    virtual bool IsRewardedVideoAvailable() = 0;
    // `rewardedType` is the placement name ("GameOver_Respawn", ...). The callback always comes.
    virtual void ShowRewardedVideo(RewardedCallback callback, std::string_view rewardedType) = 0;
    // `onComplete` always comes, whatever the outcome.
    virtual void ShowInterstitial(CompleteCallback onComplete) = 0;
    virtual void OnGameStarted(int levelNumber) = 0;
    virtual void OnGameFinished(bool levelComplete, float score, std::string_view levelNumber) = 0;
    virtual void RequestGdprApplicability(GdprCallback gdprApplicabilityCallback) = 0;
    virtual void ShowGDPRSettings() = 0;
    virtual void ShowGDPRBanner() = 0;
    virtual void ShowBanner() = 0;
    virtual void HideBanner() = 0;
};

} // namespace Wavecity
