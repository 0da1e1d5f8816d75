/*
 * Tests the feature switches for advertising calls and passes what is left to an adapter that is
 * created when the component wakes. Requests that take a callback still answer it when there is no
 * adapter, so a caller waiting to go on is not left hanging. The adapter reaches the kits through
 * functions that lead back to Kit() and Analytics(), so a kit set or found later is picked up at
 * the next call. Analytics() also delivers the build version on the way.
 */
#include "publisher/MetaServices.h"

#include "engine/scene/Fields.h"
#include "engine/scene/Scene.h"
#include "toolkit/features/ABFeatures.h"
#include "toolkit/features/ABFeaturesController.h"

#include <utility>

namespace Wavecity {

using Toolkit::ABFeatures;

void MetaServices::VisitFields(Engine::FieldVisitor& v) {
    v.Field("cohortProvider", cohortProvider);
    v.Field("applicationVersion", applicationVersion);
}

void MetaServices::AwakeInstance() {
    // Every scene has this one services object; there is no other scene to survive into here, so
    // "kept across scene loads" is simply the life of the scene.
    if (!cohortProvider)
        cohortProvider = Engine::HandleOf(GetScene().FindComponent<PublisherCohortProvider>(true));
    // The adapter keeps its own handle to the provider, so assigning cohortProvider after this
    // point does not reach it. The lambdas capture this, so the adapter must not be used once this
    // component is gone.
    source = std::make_unique<PublisherAdapter>(
        cohortProvider.Get(), [this] { return Kit(); }, [this] { return Analytics(); });
    // Called for its side effect: an analytics kit that is already there gets the build version
    // now, not at the first report.
    Analytics();
}

// Null for either kit drops the one handed over before and goes back to searching the scene. The
// cohort provider has a kit lookup of its own, which this does not change.
void MetaServices::SetKits(IPublisherKit* publisherKit, IAnalyticsKit* analyticsKit) {
    kit.Set(publisherKit);
    analytics.Set(analyticsKit);
    Analytics();
}

IPublisherKit* MetaServices::Kit() {
    return kit.Get(*this);
}

// Sends the build version when the kit differs from the last one served: repeated calls with kit A
// send it once, and a change to B sends it to B. A later change of applicationVersion is not sent
// again to the same kit.
IAnalyticsKit* MetaServices::Analytics() {
    IAnalyticsKit* a = analytics.Get(*this);
    if (a && a != versionSentTo) {
        a->SetBuildVersion(applicationVersion);
        versionSentTo = a;
    }
    return a;
}

bool MetaServices::FeatureOn(std::string_view id) {
    // The features controller is part of every game scene; without one no ad is forced on anyone.
    Toolkit::ABFeaturesController* features = Toolkit::ABFeaturesController::Instance();
    return features && features->IsFeatureActive(id, true);
}

std::vector<std::string> MetaServices::GetAbTests() {
    return source ? source->GetAbTests() : std::vector<std::string>{};
}

std::string MetaServices::GetPlayerCohort() {
    return source ? source->GetPlayerCohort() : std::string{};
}

void MetaServices::SetPlayerCohort(const std::string& cohortName) {
    if (source) source->SetPlayerCohort(cohortName);
}

bool MetaServices::IsRewardedVideoAvailable() {
    if (!FeatureOn(ABFeatures::Ads_Rewarded)) return false;
    IPublisherKit* k = Kit();
    return k && k->IsRewardedVideoAvailable(true);
}

void MetaServices::ShowRewardedVideo(RewardedCallback callback, std::string_view rewardedType) {
    if (source) {
        source->ShowRewardedVideo(std::move(callback), rewardedType);
        return;
    }
    if (callback) callback(false);
}

void MetaServices::ShowInterstitial(CompleteCallback onComplete) {
    if (FeatureOn(ABFeatures::Ads_Interstitials) && source) {
        source->ShowInterstitial(std::move(onComplete));
        return;
    }
    // Runs inside this call, whereas the local kit answers in a later frame, so callers must cope
    // with both.
    if (onComplete) onComplete();
}

void MetaServices::OnGameStarted(int levelNumber) {
    if (source) source->OnGameStarted(levelNumber);
}

void MetaServices::OnGameFinished(bool levelComplete, float score, std::string_view levelNumber) {
    if (source) source->OnGameFinished(levelComplete, score, levelNumber);
}

void MetaServices::RequestGdprApplicability(GdprCallback gdprApplicabilityCallback) {
    if (source) {
        source->RequestGdprApplicability(std::move(gdprApplicabilityCallback));
        return;
    }
    if (gdprApplicabilityCallback) gdprApplicabilityCallback(false);
}

void MetaServices::ShowGDPRSettings() {
    if (source) source->ShowGDPRSettings();
}

void MetaServices::ShowGDPRBanner() {
    if (source) source->ShowGDPRBanner();
}

void MetaServices::ShowBanner() {
    if (FeatureOn(ABFeatures::Ads_Banner) && source) source->ShowBanner();
}

void MetaServices::HideBanner() {
    if (FeatureOn(ABFeatures::Ads_Banner) && source) source->HideBanner();
}

} // namespace Wavecity
