#pragma once
// Interstitial pacing per range of levels: entry k covers the level indices from the sum of the
// earlier `levelCount`s up to that sum plus its own, and the last entry covers every later level.
#include "engine/assets/Asset.h"
#include "engine/scene/Fields.h"
#include "publisher/IPublisherKit.h"

#include <cstdint>
#include <vector>

namespace Wavecity {

struct AdConfiguration {
    int32_t levelCount = 1;
    int32_t delayInSecondsBeforeFirstInterstitialAd = 30;
    int32_t delayInSecondsBetweenInterstitialAds = 30;
    int32_t maxGamesBetweenInterstitialAds = 3;

    // Equal pacing (the level count is not compared).
    bool IsSimilarTo(const AdConfiguration& other) const;
    // The kit's display conditions: these three, and no rewarded, app-open or cumulative delays.
    InterstitialConditions ToConditions() const;

    void VisitFields(Engine::FieldVisitor& v) {
        v.Field("levelCount", levelCount);
        v.Field("delayInSecondsBeforeFirstInterstitialAd", delayInSecondsBeforeFirstInterstitialAd);
        v.Field("delayInSecondsBetweenInterstitialAds", delayInSecondsBetweenInterstitialAds);
        v.Field("maxGamesBetweenInterstitialAds", maxGamesBetweenInterstitialAds);
    }
};

struct AdsConfiguration : Engine::Asset {
    WAVECITY_ASSET(AdsConfiguration)
    std::vector<AdConfiguration> adsProgression;

    // The entry for a 0-based level index; the first entry when none covers it yet.
    const AdConfiguration& GetConfForLevel(int32_t index) const;

    void VisitFields(Engine::FieldVisitor& v) override { v.Field("adsProgression", adsProgression); }
    void Validate(Engine::FieldValidation& v) const override;
};

} // namespace Wavecity
