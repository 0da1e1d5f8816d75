#pragma once
// How the local stand-in for the publisher's kit behaves: it never shows a real advertisement. A
// rewarded video or an interstitial is a full-screen bonus screen with a countdown when a window
// shows the interface, and ends at once otherwise; whether it succeeds, whether videos are available
// and whether privacy rules apply come from here. Authored in data/publisher/kit.json; the
// application overrides what its command line says (headless runs, the cohort, forced failures).
#include "engine/scene/Fields.h"

#include <filesystem>
#include <string>

namespace Wavecity {

struct LocalKitSettings {
    // Show the bonus screens (a window with an interface); otherwise every ad ends at once.
    bool interactive = false;
    bool rewardedAvailable = true;
    // Whether a rewarded video that ends is reported as watched to its reward.
    bool rewardedSucceeds = true;
    // Whether an interstitial that the pacing allows is shown (false: every request ends unshown).
    bool interstitialsShown = true;
    float rewardedSeconds = 3;
    float interstitialSeconds = 2;
    bool gdprApplies = false;
    bool inAppPurchasesEnabled = true;
    // Frames before the kit reports its initialization.
    int32_t initializationFrames = 1;
    // In the save folder: analytics go to the first as JSON lines; remote settings come from the second.
    std::string analyticsFile = "analytics.jsonl";
    std::string remoteSettingsFile = "remote.json";
    // The player's cohort as the kit reports it; empty: the remote settings' cohort name.
    std::string cohort;

    void VisitFields(Engine::FieldVisitor& v) {
        v.Field("interactive", interactive);
        v.Field("rewardedAvailable", rewardedAvailable);
        v.Field("rewardedSucceeds", rewardedSucceeds);
        v.Field("interstitialsShown", interstitialsShown);
        v.Field("rewardedSeconds", rewardedSeconds);
        v.Field("interstitialSeconds", interstitialSeconds);
        v.Field("gdprApplies", gdprApplies);
        v.Field("inAppPurchasesEnabled", inAppPurchasesEnabled);
        v.Field("initializationFrames", initializationFrames);
        v.Field("analyticsFile", analyticsFile);
        v.Field("remoteSettingsFile", remoteSettingsFile);
        v.Field("cohort", cohort);
    }

    // The settings of a file; a missing or bad file is logged and gives the defaults.
    static LocalKitSettings Load(const std::filesystem::path& file);
    // "data/publisher/kit.json" under the data folder.
    static std::filesystem::path DefaultFile(const std::filesystem::path& dataDir);
};

} // namespace Wavecity
