/*
 * Turns the game's service calls into calls on the publisher's kit and the analytics kit, and
 * cohort calls into calls on the cohort provider. The kits are located anew for each call and not
 * stored here, so one that appears or goes away between calls is handled. With no kit, requests
 * that carry a callback log a warning and answer at once, while the others do nothing or report
 * false.
 */
#include "publisher/PublisherAdapter.h"

#include "engine/core/Log.h"
#include "publisher/PublisherCohortProvider.h"

#include <string>
#include <utility>

namespace Wavecity {

namespace {
void NoKit(std::string_view what) {
    Engine::Log::Warning("No publisher kit in the scene: {} not done", what);
}
} // namespace

// The provider is kept as a handle, so one destroyed later reads as absent instead of dangling.
PublisherAdapter::PublisherAdapter(PublisherCohortProvider* cohortProvider, KitLocator kit,
                                   AnalyticsLocator analytics)
    : cohortProvider(Engine::HandleOf(cohortProvider)), kit(std::move(kit)), analytics(std::move(analytics)) {
}

std::vector<std::string> PublisherAdapter::GetAbTests() {
    PublisherCohortProvider* provider = cohortProvider.Get();
    return provider ? provider->GetAvailableCohorts() : std::vector<std::string>{};
}

std::string PublisherAdapter::GetPlayerCohort() {
    PublisherCohortProvider* provider = cohortProvider.Get();
    return provider ? provider->GetPlayerCohort() : std::string{};
}

void PublisherAdapter::SetPlayerCohort(const std::string& cohortName) {
    if (PublisherCohortProvider* provider = cohortProvider.Get()) provider->SetPlayerCohort(cohortName);
}

// Two things can be missing: the locator itself, since calling an empty std::function throws, and
// the kit it returns. The other kit calls here make the same two tests.
bool PublisherAdapter::IsRewardedVideoAvailable() {
    IPublisherKit* k = kit ? kit() : nullptr;
    return k && k->IsRewardedVideoAvailable(true);
}

// The callback is moved away only on the branch that returns, so it is still intact for the
// fallback below.
void PublisherAdapter::ShowRewardedVideo(RewardedCallback callback, std::string_view rewardedType) {
    if (IPublisherKit* k = kit ? kit() : nullptr) {
        k->ShowRewardedVideo(std::move(callback), rewardedType);
        return;
    }
    NoKit("rewarded video");
    if (callback) callback(false);
}

// Passes false for ignoreConditions, so the request does not ask the kit to bypass its
// interstitial conditions, and leaves the type empty.
void PublisherAdapter::ShowInterstitial(CompleteCallback onComplete) {
    if (IPublisherKit* k = kit ? kit() : nullptr) {
        // Whatever the outcome, the caller's flow goes on.
        k->ShowInterstitial(
            [done = std::move(onComplete)](bool) {
                if (done) done();
            },
            false, {});
        return;
    }
    NoKit("interstitial");
    if (onComplete) onComplete();
}

// The kit gets the level as text, 7 as "7", while analytics gets a start of "game" without the
// level. Either report is made even when the other service is absent.
void PublisherAdapter::OnGameStarted(int levelNumber) {
    if (IPublisherKit* k = kit ? kit() : nullptr) k->OnGameStarted(std::to_string(levelNumber), {});
    if (IAnalyticsKit* a = analytics ? analytics() : nullptr)
        a->ProgressionEvent(ProgressionStatus::Start, "game");
}

// Analytics takes a whole number, so a score of 12.9 is reported there as 12 while the kit gets
// the float unchanged. The score must fit int32_t, as the conversion is undefined beyond that
// range.
void PublisherAdapter::OnGameFinished(bool levelComplete, float score, std::string_view levelNumber) {
    if (IPublisherKit* k = kit ? kit() : nullptr) k->OnGameFinished(levelComplete, score, levelNumber, {});
    if (IAnalyticsKit* a = analytics ? analytics() : nullptr)
        a->ProgressionEvent(levelComplete ? ProgressionStatus::Complete : ProgressionStatus::Fail, "game",
                            int32_t(score));
}

void PublisherAdapter::RequestGdprApplicability(GdprCallback gdprApplicabilityCallback) {
    if (IPublisherKit* k = kit ? kit() : nullptr) {
        k->RequestGdprApplicability(std::move(gdprApplicabilityCallback));
        return;
    }
    NoKit("privacy question");
    if (gdprApplicabilityCallback) gdprApplicabilityCallback(false);
}

void PublisherAdapter::ShowGDPRSettings() {
    if (IPublisherKit* k = kit ? kit() : nullptr) k->ShowGdprSettings();
}

void PublisherAdapter::ShowGDPRBanner() {
    if (IPublisherKit* k = kit ? kit() : nullptr) k->ShowGdprBanner();
}

void PublisherAdapter::ShowBanner() {
    if (IPublisherKit* k = kit ? kit() : nullptr) k->ShowBanner();
}

void PublisherAdapter::HideBanner() {
    if (IPublisherKit* k = kit ? kit() : nullptr) k->HideBanner();
}

} // namespace Wavecity
