/*
 * Picks the interstitial pacing for a level by adding up the level counts of the configured
 * entries, and hands it on in the form the publisher's kit takes.
 */
#include "publisher/AdsConfiguration.h"

namespace Wavecity {

bool AdConfiguration::IsSimilarTo(const AdConfiguration& o) const {
    return delayInSecondsBeforeFirstInterstitialAd == o.delayInSecondsBeforeFirstInterstitialAd &&
           delayInSecondsBetweenInterstitialAds == o.delayInSecondsBetweenInterstitialAds &&
           maxGamesBetweenInterstitialAds == o.maxGamesBetweenInterstitialAds;
}

InterstitialConditions AdConfiguration::ToConditions() const {
    InterstitialConditions c;
    c.delayInSecondsBeforeFirstInterstitialAd = delayInSecondsBeforeFirstInterstitialAd;
    c.delayInSecondsBetweenInterstitialAds = delayInSecondsBetweenInterstitialAds;
    c.maxGamesBetweenInterstitialAds = maxGamesBetweenInterstitialAds;
    return c;
}

const AdConfiguration& AdsConfiguration::GetConfForLevel(int32_t index) const {
    const AdConfiguration* current = nullptr;
    int64_t sum = 0;
    // With level counts 3 and 5, index 2 stops at the second entry (2 < 3) and gives the first,
    // index 3 gives the second, and index 20 runs off the end and keeps the second. A negative
    // index stops before an entry is taken.
    for (const AdConfiguration& entry : adsProgression) {
        if (index < sum) break;
        current = &entry;
        sum += entry.levelCount;
    }
    return current ? *current : adsProgression.front();
}

void AdsConfiguration::Validate(Engine::FieldValidation& v) const {
    // Every lookup falls back to the first entry, so there must be one.
    if (adsProgression.empty()) v.Fail("adsProgression", "needs at least one entry");
}

} // namespace Wavecity
