#pragma once
// The whole surface of the publisher's services kit that the game uses, and of the second analytics
// service: the game reaches both only through these interfaces. Every callback of a kit arrives on the
// main thread in a later frame than the request, as a real kit's do. LocalPublisherKit is the one
// implementation this build ships.
#include "engine/core/Event.h"
#include "toolkit/features/RemoteFeatures.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Wavecity {

// The interstitial display conditions; -1 leaves a condition unused.
struct InterstitialConditions {
    int32_t delayInSecondsBeforeFirstInterstitialAd = -1;
    int32_t delayInSecondsBetweenInterstitialAds = -1;
    int32_t maxGamesBetweenInterstitialAds = -1;
    int32_t delayBetweenRewardedVideoAndInterstitial = -1;
    int32_t delayBeforeFirstInterstitialOfLaunch = -1;
    int32_t delayBetweenAppOpenAdAndInterstitial = -1;
    int32_t cumulativeDelayBeforeFirstInterstitial = -1;
    bool operator==(const InterstitialConditions&) const = default;
};

// Extra properties of a game-started or game-finished report.
struct AnalyticsProperty {
    std::string key;
    std::string value;
};

class IPublisherKit {
public:
    virtual ~IPublisherKit() = default;

    // ---- start-up
    virtual bool IsInitialized() const = 0;
    // Raised once when initialization ends (its argument: whether it succeeded).
    Engine::Event<bool> onInitializationFinished;
    virtual bool InAppPurchasesEnabled() const = 0;
    // Starts the A/B configuration of the remote settings (the loading scene calls it once).
    virtual void StartAbTestInitialization() = 0;
    virtual void GameInteractable() = 0;

    // ---- rewarded videos
    virtual bool IsRewardedVideoAvailable(bool withLogging) = 0;
    virtual void ShowRewardedVideo(std::function<void(bool)> callback, std::string_view placement) = 0;
    virtual void RewardedVideoButtonShown(std::string_view placement) = 0;

    // ---- interstitials and banners
    // `onComplete` gets whether an interstitial was shown; it always comes.
    virtual void ShowInterstitial(std::function<void(bool)> onComplete, bool ignoreConditions,
                                  std::string_view interstitialType) = 0;
    virtual void SetInterstitialsConditions(const InterstitialConditions& conditions) = 0;
    // Raised when an interstitial starts showing (the analytics notification of the kit).
    Engine::Event<> onInterstitialTriggered;
    virtual void ShowBanner() = 0;
    virtual void HideBanner() = 0;

    // ---- analytics
    virtual void OnGameStarted(std::string_view levelNumber, const std::vector<AnalyticsProperty>& extra) = 0;
    virtual void OnGameFinished(bool levelComplete, float score, std::string_view levelNumber,
                                const std::vector<AnalyticsProperty>& extra) = 0;

    // ---- cohorts and remote settings
    virtual std::string PlayerCohortName() = 0;
    // The remote records; default ones when remote configuration holds none.
    virtual Toolkit::RemoteFeatures GetRemoteFeatures() = 0;
    virtual Toolkit::RemoteCohorts GetRemoteCohorts() = 0;

    // ---- privacy
    virtual void RequestGdprApplicability(std::function<void(bool)> callback) = 0;
    virtual void ShowGdprSettings() = 0;
    virtual void ShowGdprBanner() = 0;
};

enum class ProgressionStatus { Start, Complete, Fail };

// The second analytics service: progression and design events.
class IAnalyticsKit {
public:
    virtual ~IAnalyticsKit() = default;
    virtual void SetBuildVersion(std::string_view version) = 0;
    virtual void ProgressionEvent(ProgressionStatus status, std::string_view name,
                                  std::optional<int32_t> score = std::nullopt) = 0;
    virtual void DesignEvent(std::string_view eventName, std::optional<float> value = std::nullopt) = 0;
};

} // namespace Wavecity
