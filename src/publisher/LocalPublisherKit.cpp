/*
 * Plays the part of the publisher's kit on the local machine: requests are logged as JSON lines,
 * and ads become timed screens or end at once. Answers to callers go through Later into a queue
 * that Update empties in a later frame, so no callback runs inside the request that caused it. One
 * screen can be open at a time; its callback and placement are stored until FinishScreen, which
 * the countdown or the close button reaches. Settings decide the outcomes, and widgets are drawn
 * only when there is a canvas for them.
 */
#include "publisher/LocalPublisherKit.h"

#include "engine/core/Log.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/Files.h"
#include "engine/scene/Time.h"
#include "engine/ui/ButtonWidget.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ImageWidget.h"
#include "engine/ui/TextWidget.h"

#include <cmath>
#include <fstream>
#include <utility>

namespace Wavecity {

namespace {
// Screen and banner are found again by these names under the canvas root, so no other child there
// may use them.
constexpr const char* kScreenName = "PublisherBonusScreen";
constexpr const char* kBannerName = "PublisherBanner";

const char* StatusName(ProgressionStatus s) {
    switch (s) {
    case ProgressionStatus::Start:
        return "start";
    case ProgressionStatus::Complete:
        return "complete";
    case ProgressionStatus::Fail:
        return "fail";
    }
    // Reached only by a value outside the enumerators.
    return "unknown";
}

// Starts from an empty object, so a report without extras holds {} and not null. When a key comes
// twice, the last value stays.
nlohmann::json Properties(const std::vector<AnalyticsProperty>& extra) {
    nlohmann::json out = nlohmann::json::object();
    for (const AnalyticsProperty& p : extra)
        out[p.key] = p.value;
    return out;
}
} // namespace

// ---------------------------------------------------------------------------------------------------
// Frames and time

uint64_t LocalPublisherKit::Frame() const {
    // While detached, frame and time both count as 0, so requests can still be recorded and
    // queued.
    return IsAttached() ? GetTime().FrameCount() : 0;
}
double LocalPublisherKit::Now() const {
    // Unscaled time keeps the pacing and the timestamps independent of the game's time scale.
    return IsAttached() ? GetTime().UnscaledNow() : 0;
}

void LocalPublisherKit::Later(std::function<void()> call) {
    // The frame stamp is what delays the answer: a request made in frame 41 is answered by the
    // first Update of frame 42 or later.
    pending.push_back({Frame(), std::move(call)});
}

void LocalPublisherKit::Awake() {
    // Both values are baselines: the frame for the initialization delay, the time for the wait
    // before the first interstitial.
    awakeFrame = Frame();
    startTime = Now();
}

// The order matters: a hidden screen is freed first, then initialization is reported, then waiting
// answers go out, and the countdown comes last. An answer queued by a countdown that ends here
// therefore waits for the next frame.
void LocalPublisherKit::Update() {
    // Frees the screen that FinishScreen only hid. A screen opened since then has the same name,
    // so it must be left alone.
    if (staleScreen && screen == Screen::None) RemoveWidget(kScreenName);
    staleScreen = false;
    const uint64_t frame = Frame();
    // Awake in frame 10 with a setting of 1 reports in frame 11. A negative setting is raised to 0
    // before the cast, which would otherwise make it a huge unsigned number.
    if (!initialized && frame >= awakeFrame + uint64_t(std::max(settings.initializationFrames, 0))) {
        // Set before the event is raised, so the report is made only once.
        initialized = true;
        Record("initialized");
        onInitializationFinished.Raise(true);
    }

    // Answers asked for in an earlier frame, in the order they were asked. An answer may ask again:
    // that one waits for the next frame.
    due.clear();
    size_t kept = 0;
    for (size_t i = 0; i < pending.size(); ++i) {
        if (pending[i].frame < frame)
            due.push_back(std::move(pending[i]));
        else
            pending[kept++] = std::move(pending[i]);
    }
    pending.resize(kept);
    // The calls run from their own list because an answer may call Later, which adds to `pending`
    // and could move its elements during the loop.
    for (Pending& p : due)
        p.call();
    // Destroys the finished callbacks now, and with them whatever they captured.
    due.clear();

    // A screen opened by one of the answers above already loses this frame's time here.
    if (screen != Screen::None) {
        screenRemaining -= GetTime().UnscaledDeltaTime();
        if (screenRemaining <= 0)
            FinishScreen(true);
        else
            UpdateScreenWidgets();
    }
}

void LocalPublisherKit::OnDestroy() {
    // The widgets hang under the canvas, not under this kit, and the close button's handler
    // captures the kit, so they have to go with it.
    RemoveWidget(kScreenName);
    RemoveWidget(kBannerName);
}

// ---------------------------------------------------------------------------------------------------
// Analytics file

std::optional<std::filesystem::path> LocalPublisherKit::AnalyticsPath() const {
    return Engine::DataFolder::Resolve(settings.analyticsFile);
}

// Writes one event as one line. The three common keys are set last and replace fields of the same
// name. After the first failure the flag stays set, and later events are dropped without another
// attempt.
void LocalPublisherKit::Record(const std::string& event, nlohmann::json fields) {
    if (analyticsFailed) return;
    fields["event"] = event;
    fields["frame"] = Frame();
    // Rounded to milliseconds: 12.34567 is written as 12.346.
    fields["time"] = std::round(Now() * 1000.0) / 1000.0;
    std::optional<std::filesystem::path> path = AnalyticsPath();
    if (!path) {
        analyticsFailed = true;
        return;
    }
    // Appended as the save folder's other files are written: never through a link, never into a pipe.
    if (!Engine::Files::AppendText(*path, fields.dump() + '\n')) {
        // Analytics are never worth stopping for: report once and go on without them.
        Engine::Log::Error("Analytics cannot be written to {}", path->generic_string());
        analyticsFailed = true;
    }
}

void LocalPublisherKit::SetBuildVersion(std::string_view version) {
    buildVersion = std::string(version);
    Record("build_version", {{"version", buildVersion}});
}

void LocalPublisherKit::ProgressionEvent(ProgressionStatus status, std::string_view name,
                                         std::optional<int32_t> score) {
    nlohmann::json fields = {{"status", StatusName(status)}, {"name", std::string(name)}};
    // Without a score the key is left out, not written as null.
    if (score) fields["score"] = *score;
    Record("progression", std::move(fields));
}

void LocalPublisherKit::DesignEvent(std::string_view eventName, std::optional<float> value) {
    nlohmann::json fields = {{"name", std::string(eventName)}};
    if (value) fields["value"] = *value;
    Record("design", std::move(fields));
}

void LocalPublisherKit::OnGameStarted(std::string_view levelNumber,
                                      const std::vector<AnalyticsProperty>& extra) {
    Record("game_started", {{"level", std::string(levelNumber)}, {"properties", Properties(extra)}});
}

void LocalPublisherKit::OnGameFinished(bool levelComplete, float score, std::string_view levelNumber,
                                       const std::vector<AnalyticsProperty>& extra) {
    Record("game_finished", {{"levelComplete", levelComplete},
                             {"score", score},
                             {"level", std::string(levelNumber)},
                             {"properties", Properties(extra)}});
}

// ---------------------------------------------------------------------------------------------------
// Start-up, cohorts and remote settings

void LocalPublisherKit::StartAbTestInitialization() {
    // Replaces settings that a getter may have loaded earlier, so changes to the file since then
    // are picked up.
    ReloadRemoteSettings();
    Record("ab_test_initialization");
}

void LocalPublisherKit::GameInteractable() {
    Record("game_interactable");
}

void LocalPublisherKit::ReloadRemoteSettings() {
    std::optional<std::filesystem::path> path = Engine::DataFolder::Resolve(settings.remoteSettingsFile);
    // Without a usable path the defaults are stored. `remote` is set either way, so the getters
    // below do not load again.
    remote = path ? Toolkit::RemoteSettings::LoadFile(*path) : Toolkit::RemoteSettings{};
}

Toolkit::RemoteFeatures LocalPublisherKit::GetRemoteFeatures() {
    if (!remote) ReloadRemoteSettings();
    return remote->features;
}

Toolkit::RemoteCohorts LocalPublisherKit::GetRemoteCohorts() {
    if (!remote) ReloadRemoteSettings();
    // Works on a copy: the cohort from the settings replaces the name for the caller, while the
    // loaded remote settings stay as they were.
    Toolkit::RemoteCohorts cohorts = remote->cohorts;
    if (!settings.cohort.empty()) cohorts.cohortName = settings.cohort;
    return cohorts;
}

std::string LocalPublisherKit::PlayerCohortName() {
    // Goes through GetRemoteCohorts so that the cohort override applies here too.
    return GetRemoteCohorts().cohortName;
}

// ---------------------------------------------------------------------------------------------------
// Rewarded videos and interstitials

bool LocalPublisherKit::IsRewardedVideoAvailable(bool withLogging) {
    // An open screen of either kind also makes videos unavailable, the same test that
    // ShowRewardedVideo applies.
    const bool available = settings.rewardedAvailable && screen == Screen::None;
    if (withLogging) Engine::Log::Info("Rewarded video available: {}", available);
    return available;
}

void LocalPublisherKit::RewardedVideoButtonShown(std::string_view placement) {
    Record("rewarded_button_shown", {{"placement", std::string(placement)}});
}

// Takes one of three ways: refused, shown on a screen, or finished at once. The first and last
// queue the answer here; the screen keeps the callback until FinishScreen queues it.
void LocalPublisherKit::ShowRewardedVideo(std::function<void(bool)> callback, std::string_view placement) {
    const std::string where(placement);
    Record("rewarded_requested", {{"placement", where}});
    if (!settings.rewardedAvailable || screen != Screen::None) {
        Record("rewarded_failed", {{"placement", where}, {"reason", "unavailable"}});
        Later([callback = std::move(callback)] {
            if (callback) callback(false);
        });
        return;
    }
    if (ShowsScreens()) {
        // Placement and callback are stored before the screen opens, because OpenScreen already
        // records the placement.
        screenPlacement = where;
        screenCallback = std::move(callback);
        OpenScreen(Screen::Rewarded, settings.rewardedSeconds);
        return;
    }
    // No screen to show it on: the video "plays" at once.
    const bool watched = settings.rewardedSucceeds;
    Record(watched ? "rewarded_completed" : "rewarded_failed", {{"placement", where}});
    Later([callback = std::move(callback), watched] {
        if (callback) callback(watched);
    });
}

void LocalPublisherKit::SetInterstitialsConditions(const InterstitialConditions& c) {
    conditions = c;
    Record("interstitial_conditions", {{"delayBeforeFirst", c.delayInSecondsBeforeFirstInterstitialAd},
                                       {"delayBetween", c.delayInSecondsBetweenInterstitialAds},
                                       {"maxGamesBetween", c.maxGamesBetweenInterstitialAds}});
}

// Before the first interstitial the wait counts from Awake, afterwards from the last one shown; a
// delay of 0 or less is no limit. With both delays at 30 and Awake at second 2, a request at 31 is
// refused and one at 32 passes. If one is shown at 40, the next can come at 70.
bool LocalPublisherKit::InterstitialAllowed() const {
    const double now = Now();
    if (conditions.delayInSecondsBeforeFirstInterstitialAd > 0 && !lastInterstitialTime &&
        now - startTime < conditions.delayInSecondsBeforeFirstInterstitialAd)
        return false;
    if (conditions.delayInSecondsBetweenInterstitialAds > 0 && lastInterstitialTime &&
        now - *lastInterstitialTime < conditions.delayInSecondsBetweenInterstitialAds)
        return false;
    return true;
}

void LocalPublisherKit::ShowInterstitial(std::function<void(bool)> onComplete, bool ignoreConditions,
                                         std::string_view interstitialType) {
    // Ignoring the conditions skips only the pacing: the setting and an open screen still prevent
    // the interstitial.
    const bool shown =
        settings.interstitialsShown && screen == Screen::None && (ignoreConditions || InterstitialAllowed());
    Record("interstitial_requested", {{"type", std::string(interstitialType)}, {"shown", shown}});
    if (!shown) {
        Later([onComplete = std::move(onComplete)] {
            if (onComplete) onComplete(false);
        });
        return;
    }
    // Taken when showing begins, also for requests that ignore the pacing. A refused request
    // returns above and does not restart the wait.
    lastInterstitialTime = Now();
    onInterstitialTriggered.Raise();
    if (ShowsScreens()) {
        screenPlacement = std::string(interstitialType);
        screenCallback = std::move(onComplete);
        OpenScreen(Screen::Interstitial, settings.interstitialSeconds);
        return;
    }
    Later([onComplete = std::move(onComplete)] {
        if (onComplete) onComplete(true);
    });
}

void LocalPublisherKit::CloseScreen() {
    // Closing early counts as not completed: a rewarded video then answers false, while an
    // interstitial still answers true.
    if (screen != Screen::None) FinishScreen(false);
}

// Ends the open screen and queues its answer. `completed` tells a countdown that ran out from an
// early close.
void LocalPublisherKit::FinishScreen(bool completed) {
    const Screen kind = screen;
    // Cleared first, so the kit counts as free from here on; the kind is kept above for the
    // report.
    screen = Screen::None;
    // This may run inside the close button's own click: hide the screen now, free it in the next
    // update, when no widget of it is busy.
    if (canvas)
        if (Engine::Widget* w = canvas->Root().Find(kScreenName)) {
            w->SetActive(false);
            staleScreen = true;
        }
    std::function<void(bool)> callback = std::move(screenCallback);
    // A moved-from std::function has an unspecified value, so it is emptied explicitly.
    screenCallback = nullptr;
    // An interstitial answers whether it was shown, which is true however its screen ended.
    bool outcome = true;
    if (kind == Screen::Rewarded) {
        // A reward needs both the full countdown and the setting. With the setting off, a finished
        // video is recorded as failed with the reason "ended".
        outcome = completed && settings.rewardedSucceeds;
        Record(outcome ? "rewarded_completed" : "rewarded_failed",
               {{"placement", screenPlacement}, {"reason", completed ? "ended" : "closed"}});
    } else {
        Record("interstitial_closed", {{"type", screenPlacement}});
    }
    Later([callback = std::move(callback), outcome] {
        if (callback) callback(outcome);
    });
}

// ---------------------------------------------------------------------------------------------------
// Banners and privacy

void LocalPublisherKit::ShowBanner() {
    // A repeated call neither rebuilds the banner nor records a second event.
    if (bannerShown) return;
    bannerShown = true;
    SetBannerWidget(true);
    Record("banner_shown");
}

void LocalPublisherKit::HideBanner() {
    if (!bannerShown) return;
    bannerShown = false;
    SetBannerWidget(false);
    Record("banner_hidden");
}

void LocalPublisherKit::RequestGdprApplicability(std::function<void(bool)> callback) {
    // Read at the time of the request, so the answer does not depend on later changes to the
    // settings.
    const bool applies = settings.gdprApplies;
    Later([callback = std::move(callback), applies] {
        if (callback) callback(applies);
    });
}

void LocalPublisherKit::ShowGdprSettings() {
    Record("gdpr_settings_shown");
}
void LocalPublisherKit::ShowGdprBanner() {
    Record("gdpr_banner_shown", {{"applies", settings.gdprApplies}});
}

// ---------------------------------------------------------------------------------------------------
// Widgets

void LocalPublisherKit::SetCanvas(Engine::Canvas* c) {
    // Both removals look in the current canvas, so they must come before the switch. An open
    // screen is not rebuilt on the new canvas, but its countdown goes on in Update and its answer
    // still comes.
    RemoveWidget(kScreenName);
    RemoveWidget(kBannerName);
    canvas = c;
    // The flag outlives the widget, so a banner shown earlier appears again on the new canvas.
    if (bannerShown) SetBannerWidget(true);
}

void LocalPublisherKit::RemoveWidget(const char* name) {
    if (!canvas) return;
    if (Engine::Widget* w = canvas->Root().Find(name)) canvas->Root().RemoveChild(*w);
}

// Needs a canvas, which it uses without a check; both callers ask ShowsScreens first.
void LocalPublisherKit::OpenScreen(Screen kind, float seconds) {
    screen = kind;
    // A negative duration becomes 0, and such a screen ends at the next countdown step.
    screenDuration = std::max(seconds, 0.0f);
    screenRemaining = screenDuration;
    const bool rewarded = kind == Screen::Rewarded;
    Record(rewarded ? "rewarded_shown" : "interstitial_shown", {{"placement", screenPlacement}});

    // A screen closed in this frame may still be there, only hidden. It has the same name, so a
    // lookup could return it in place of the new one.
    RemoveWidget(kScreenName);
    staleScreen = false;
    Engine::Widget& root = canvas->Root().Add<Engine::Widget>(kScreenName);
    root.Stretch();
    auto& background = root.Add<Engine::ImageWidget>("Background");
    background.Stretch();
    background.color =
        rewarded ? Engine::Color{0.08f, 0.05f, 0.18f, 0.96f} : Engine::Color{0.04f, 0.09f, 0.12f, 0.96f};
    // Keeps input from reaching the interface behind the screen.
    background.inputBlocker = true;

    auto& title = root.Add<Engine::TextWidget>("Title", rewarded ? "BONUS!" : "Quick break");
    title.Place({0.5f, 0.66f}, {960, 180});
    title.fontSize = 110;
    title.color = Engine::Color{1.0f, 0.82f, 0.25f, 1};
    auto& subtitle = root.Add<Engine::TextWidget>("Subtitle", rewarded ? "Your reward is on its way"
                                                                       : "The game goes on in a moment");
    subtitle.Place({0.5f, 0.57f}, {960, 100});
    subtitle.fontSize = 48;

    auto& countdown = root.Add<Engine::TextWidget>("Countdown");
    countdown.Place({0.5f, 0.44f}, {400, 200});
    countdown.fontSize = 150;

    auto& track = root.Add<Engine::ImageWidget>("Track");
    track.Place({0.5f, 0.33f}, {720, 36});
    track.color = Engine::Color{1, 1, 1, 0.15f};
    auto& fill = track.Add<Engine::ImageWidget>("Fill");
    fill.Stretch();
    fill.color = Engine::Color{1.0f, 0.82f, 0.25f, 1};
    fill.fillMethod = Engine::FillMethod::Horizontal;
    fill.fillAmount = 0;

    // Only a rewarded screen gets a close button; an interstitial has none and runs its countdown.
    if (rewarded) {
        auto& close = root.Add<Engine::ButtonWidget>("Close");
        close.Place({0.92f, 0.95f}, {110, 110});
        close.color = Engine::Color{1, 1, 1, 0.25f};
        auto& cross = close.Add<Engine::TextWidget>("Label", "X");
        cross.Stretch();
        cross.fontSize = 64;
        close.onClick.Add([this] { CloseScreen(); });
    }
    // Fills in the first number and bar position now, so the screen does not start with an empty
    // countdown.
    UpdateScreenWidgets();
}

// Redraws from the remaining time. With 2.1 of 3 seconds left, the text rounds up to 3 and the bar
// stands at 1 - 2.1 / 3 = 0.3. A screen without duration shows a full bar, which avoids dividing
// by zero.
void LocalPublisherKit::UpdateScreenWidgets() {
    if (!canvas) return;
    Engine::Widget* root = canvas->Root().Find(kScreenName);
    if (!root) return;
    if (auto* countdown = root->FindAs<Engine::TextWidget>("Countdown"))
        countdown->SetText(std::to_string(int(std::ceil(std::max(screenRemaining, 0.0f)))));
    if (auto* fill = root->FindAs<Engine::ImageWidget>("Track/Fill"))
        fill->fillAmount =
            screenDuration > 0 ? 1.0f - std::max(screenRemaining, 0.0f) / screenDuration : 1.0f;
}

void LocalPublisherKit::SetBannerWidget(bool shown) {
    // The old banner goes first in either case, so showing never stacks two of them. Without
    // interactive settings no widget is made, though ShowBanner still records the event.
    RemoveWidget(kBannerName);
    if (!shown || !canvas || !settings.interactive) return;
    auto& banner = canvas->Root().Add<Engine::ImageWidget>(kBannerName);
    // The anchors span the parent's width at height 0, so the 0 in sizeDelta means full width and
    // 150 is the height.
    banner.SetAnchors({0, 0}, {1, 0});
    banner.pivot = {0.5f, 0};
    banner.sizeDelta = {0, 150};
    banner.anchoredPosition = {0, 0};
    banner.color = Engine::Color{0.1f, 0.1f, 0.14f, 0.92f};
    auto& text = banner.Add<Engine::TextWidget>("Text", "Wavecity - new worlds to build!");
    text.Stretch(12);
    text.fontSize = 44;
}

} // namespace Wavecity
