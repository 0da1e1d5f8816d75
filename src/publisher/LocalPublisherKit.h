#pragma once
// The publisher's kit as this build has it: a local stand-in that every build uses. It never shows a
// real advertisement. A rewarded video or an interstitial is a full-screen bonus screen with a
// countdown when the interface is on screen, and ends at once in headless runs (or fails, when the
// settings say so); banners are a strip at the bottom. Analytics are appended as JSON lines to a file
// in the save folder; remote settings and the cohort come from a JSON file there and the settings.
// Like a real kit it answers on the main thread one frame after the request (at the earliest): no
// callback ever runs inside the call that asked for it, nor later in the frame that asked.
#include "engine/core/Event.h"
#include "engine/scene/Component.h"
#include "publisher/IPublisherKit.h"
#include "publisher/LocalKitSettings.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace Engine {
class Canvas;
}

namespace Wavecity {

class LocalPublisherKit : public Engine::Component, public IPublisherKit, public IAnalyticsKit {
    WAVECITY_COMPONENT(LocalPublisherKit)
public:
    enum class Screen { None, Rewarded, Interstitial };

    LocalKitSettings settings;

    // The interface the bonus screens and the banner are shown on (not owned; null for none). The
    // screens need it and `settings.interactive`; without either an ad ends at once.
    void SetCanvas(Engine::Canvas* canvas);

    // ---- IPublisherKit
    bool IsInitialized() const override { return initialized; }
    bool InAppPurchasesEnabled() const override { return settings.inAppPurchasesEnabled; }
    void StartAbTestInitialization() override;
    void GameInteractable() override;
    bool IsRewardedVideoAvailable(bool withLogging) override;
    void ShowRewardedVideo(std::function<void(bool)> callback, std::string_view placement) override;
    void RewardedVideoButtonShown(std::string_view placement) override;
    void ShowInterstitial(std::function<void(bool)> onComplete, bool ignoreConditions,
                          std::string_view interstitialType) override;
    void SetInterstitialsConditions(const InterstitialConditions& conditions) override;
    void ShowBanner() override;
    void HideBanner() override;
    void OnGameStarted(std::string_view levelNumber, const std::vector<AnalyticsProperty>& extra) override;
    void OnGameFinished(bool levelComplete, float score, std::string_view levelNumber,
                        const std::vector<AnalyticsProperty>& extra) override;
    std::string PlayerCohortName() override;
    Toolkit::RemoteFeatures GetRemoteFeatures() override;
    Toolkit::RemoteCohorts GetRemoteCohorts() override;
    void RequestGdprApplicability(std::function<void(bool)> callback) override;
    void ShowGdprSettings() override;
    void ShowGdprBanner() override;

    // ---- IAnalyticsKit
    void SetBuildVersion(std::string_view version) override;
    void ProgressionEvent(ProgressionStatus status, std::string_view name,
                          std::optional<int32_t> score) override;
    void DesignEvent(std::string_view eventName, std::optional<float> value) override;

    // ---- inspection and control (tests, the autoplay bot)
    // Each analytics line as it is written: its "event" and its fields.
    Engine::Event<const nlohmann::json&> onRecorded;
    Screen ShowingScreen() const { return screen; }
    float ScreenRemainingSeconds() const { return screenRemaining; }
    bool BannerShown() const { return bannerShown; }
    size_t PendingCallbackCount() const { return pending.size(); }
    const InterstitialConditions& Conditions() const { return conditions; }
    // The close button of a bonus screen: a rewarded video closed early earns nothing.
    void CloseScreen();
    // The analytics file, or nothing when the save folder cannot hold it.
    std::optional<std::filesystem::path> AnalyticsPath() const;
    // Reads the remote settings file again.
    void ReloadRemoteSettings();

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    struct Pending {
        uint64_t frame; // the frame that asked; the answer comes in a later one
        std::function<void()> call;
    };

    uint64_t Frame() const;
    double Now() const;
    void Later(std::function<void()> call);
    void Record(const std::string& event, nlohmann::json fields = nlohmann::json::object());
    bool InterstitialAllowed() const;
    bool ShowsScreens() const { return settings.interactive && canvas; }
    void OpenScreen(Screen kind, float seconds);
    void FinishScreen(bool completed);
    void UpdateScreenWidgets();
    void SetBannerWidget(bool shown);
    void RemoveWidget(const char* name);

    Engine::Canvas* canvas = nullptr;
    std::vector<Pending> pending;
    std::vector<Pending> due; // scratch of Update

    bool initialized = false;
    uint64_t awakeFrame = 0;
    bool bannerShown = false;

    Screen screen = Screen::None;
    float screenDuration = 0;
    float screenRemaining = 0;
    std::string screenPlacement;
    std::function<void(bool)> screenCallback;
    bool staleScreen = false; // a finished screen, hidden, waiting to be freed

    InterstitialConditions conditions;
    double startTime = 0;
    std::optional<double> lastInterstitialTime;

    std::optional<Toolkit::RemoteSettings> remote;
    std::string buildVersion;
    mutable bool analyticsFailed = false;
};

} // namespace Wavecity
