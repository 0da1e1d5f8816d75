/*
 * Runs the end of a run as a small state machine: respawnShown and retryShown choose between the
 * revive offer and the buttons that lead on. ShowGameOver freezes the game and may open the offer;
 * Update times it in unscaled seconds and swaps it for the retry buttons. State changes reach the
 * screen through RefreshWidgets, which does nothing until BindWidgets has run. Input stays blocked
 * from ShowPanel until Unblock.
 */
#include "ui/hud/UIRunEndPanel.h"

#include "engine/scene/Scene.h"
#include "engine/ui/ButtonWidget.h"
#include "engine/ui/ImageWidget.h"
#include "engine/ui/TextWidget.h"
#include "gamecore/CoreDef.h"
#include "gamecore/InputController.h"
#include "publisher/MetaServices.h"
#include "run/CoreController.h"
#include "ui/hud/HudWidgets.h"

#include <algorithm>
#include <array>

namespace Wavecity {

namespace {
// Shared by the report that the button was shown and the video request, so both name the same
// placement.
constexpr std::string_view kRespawnPlacement = "GameOver_Respawn";
}

void UIRunEndPanel::VisitFields(Engine::FieldVisitor& v) {
    Toolkit::UIMenuBase::VisitFields(v);
    v.Field("core", core);
    v.Field("defaultRespawnDuration", defaultRespawnDuration);
}

bool UIRunEndPanel::IsShowing() const {
    return IsAttached() && Object().ActiveSelf() && !Object().IsDestroying();
}

void UIRunEndPanel::ShowPanel() {
    Show();
    // The flag pairs one added blocker with one removal: showing the panel twice without hiding it
    // adds no second blocker.
    if (!blocking) InputController::AddBlocker(Object().Handle());
    blocking = true;
    respawnRequested = false;
    showTime = float(GetTime().UnscaledNow());
}

void UIRunEndPanel::ShowVictory() {
    victory = true;
    ShowPanel();
    // Cleared before ShowRetry, which redraws the widgets from these flags.
    respawnShown = false;
    ShowRetry();
}

void UIRunEndPanel::ShowGameOver() {
    victory = false;
    ShowPanel();
    GetScene().GetTime().SetTimeScale(0);
    const CoreController* c = core.Get();
    const CoreDef* def = c ? c->def.Get() : nullptr;
    duration = def ? def->maxRespawnDuration : defaultRespawnDuration;
    MetaServices* services = MetaServices::Instance();
    // A duration of 0 in the core definition turns the offer off, even when a video is available.
    if (services && duration > 0 && services->IsRewardedVideoAvailable()) {
        respawnShown = true;
        retryShown = false;
        respawnRatio = 1;
        if (IPublisherKit* kit = services->Kit()) kit->RewardedVideoButtonShown(kRespawnPlacement);
    } else {
        respawnShown = false;
        ShowRetry();
        onRespawnDeclined.Raise();
    }
    RefreshWidgets();
}

void UIRunEndPanel::ShowRetry() {
    retryShown = true;
    RefreshWidgets();
}

void UIRunEndPanel::Unblock() {
    if (blocking) InputController::RemoveBlocker(Object().Handle());
    blocking = false;
}

void UIRunEndPanel::Hide() {
    Unblock();
    // With the offer cleared, a video that finishes after the panel was hidden no longer revives
    // the character.
    respawnShown = false;
    retryShown = false;
    Toolkit::UIMenuBase::Hide();
}

void UIRunEndPanel::Respawn() {
    // A second press while a video is pending stops here, so one offer cannot start two videos.
    if (!respawnShown || respawnRequested || !IsShowing()) return;
    MetaServices* services = MetaServices::Instance();
    if (!services) return;
    respawnRequested = true;
    // The callback may run after the panel is destroyed, so it holds a handle and looks the panel
    // up again instead of capturing this.
    Engine::ComponentHandle<UIRunEndPanel> self(this);
    services->ShowRewardedVideo(
        [self](bool watched) {
            UIRunEndPanel* panel = self.Get();
            if (!panel) return;
            // Reset whatever the outcome, because Update holds the countdown while it is set. An
            // unwatched video thus resumes the offer with the time that was left.
            panel->respawnRequested = false;
            // Not watched: the offer stays as it was.
            if (!watched || !panel->respawnShown) return;
            panel->Unblock();
            // Input and time are restored before the core is asked to revive, so the run does not
            // restart frozen.
            panel->GetScene().GetTime().SetTimeScale(1);
            panel->respawnShown = false;
            if (CoreController* c = panel->core.Get()) c->Respawn();
        },
        kRespawnPlacement);
}

void UIRunEndPanel::PlayAgain() {
    if (!retryShown || !IsShowing()) return;
    // Hiding clears retryShown, so a second press fails the guard above. The callback comes last,
    // once the panel is closed and time runs again.
    Hide();
    GetScene().GetTime().SetTimeScale(1);
    if (onPlayAgain) onPlayAgain();
}

void UIRunEndPanel::NextLevel() {
    if (!retryShown || !IsShowing()) return;
    // Same order as PlayAgain, for the same reasons.
    Hide();
    GetScene().GetTime().SetTimeScale(1);
    if (onNextLevel) onNextLevel();
}

void UIRunEndPanel::Update() {
    if (!respawnShown) return;
    // The countdown waits while a video plays.
    if (respawnRequested) {
        // Moves the start along with the clock: after 1 s of a 3 s offer, a 10 s video still
        // leaves 2 s.
        showTime += GetTime().UnscaledDeltaTime();
        return;
    }
    const float now = float(GetTime().UnscaledNow());
    // Falls from 1 to 0: 1.5 s into a 3 s offer gives 0.5.
    respawnRatio = duration > 0 ? 1 - (now - showTime) / duration : 0;
    if (respawnRatio > 0) {
        if (respawnGauge) respawnGauge->fillAmount = respawnRatio;
        return;
    }
    respawnRatio = 0;
    respawnShown = false;
    ShowRetry();
    // The game runs again behind the panel.
    GetScene().GetTime().SetTimeScale(1);
    // Raised last, so listeners find the offer closed, the retry buttons up and IsFinal true while
    // the panel shows.
    onRespawnDeclined.Raise();
}

void UIRunEndPanel::RefreshWidgets() {
    // The title stands for the whole set, since BindWidgets assigns the other widgets before it
    // calls this.
    if (!titleText) return;
    titleText->SetText(HudWidgets::Localize(victory ? "end_victory" : "end_game_over"));
    const CoreController* c = core.Get();
    const std::array score{std::to_string(c ? c->Score : 0)};
    scoreText->SetText(HudWidgets::LocalizeFormat("end_score", score));
    // The index counts from 0, so the next level's number is index + 2: index 0 gives "2". Without
    // a core it also shows "2".
    const std::array next{std::to_string((c ? c->CurrentLevelIdx : 0) + 2)};
    nextLabel->SetText(HudWidgets::LocalizeFormat("end_next_level", next));
    respawnCont->active = respawnShown;
    retryCont->active = retryShown;
    respawnGauge->fillAmount = respawnRatio;
}

void UIRunEndPanel::BindWidgets(Engine::Widget& parent) {
    using namespace HudWidgets;
    Engine::ImageWidget& panel = parent.Add<Engine::ImageWidget>("RunEnd");
    panel.Stretch();
    panel.color = Engine::Color(0, 0, 0, 0.6f);
    panel.inputBlocker = true;
    widget = &panel;
    titleText = &Text(panel, "Title", {0.5f, 0.72f}, {960, 160}, 96);
    scoreText = &Text(panel, "Score", {0.5f, 0.62f}, {900, 90}, 54);

    respawnCont = &Group(panel, "Respawn", {0.5f, 0.42f}, {700, 300});
    respawnButton = &Button(*respawnCont, "RespawnButton", {0.5f, 0.6f}, {560, 150},
                            Engine::Color(0.3f, 0.75f, 0.35f, 1), Localize("end_revive"), 56);
    // The click handlers copy this handle, so a press after the component is gone does nothing.
    const Engine::ComponentHandle<UIRunEndPanel> self(this);
    respawnButton->onClick.Add([self] {
        if (UIRunEndPanel* p = self.Get()) p->Respawn();
    });
    respawnGauge =
        &Bar(*respawnCont, "RespawnTime", {0.5f, 0.15f}, {560, 30}, Engine::Color(1, 0.85f, 0.3f, 1));

    retryCont = &Group(panel, "Retry", {0.5f, 0.32f}, {760, 380});
    playAgainButton = &Button(*retryCont, "PlayAgain", {0.5f, 0.75f}, {600, 140},
                              Engine::Color(0.25f, 0.55f, 0.95f, 1), Localize("end_play_again"), 52);
    playAgainButton->onClick.Add([self] {
        if (UIRunEndPanel* p = self.Get()) p->PlayAgain();
    });
    nextButton = &Button(*retryCont, "NextLevel", {0.5f, 0.25f}, {600, 140},
                         Engine::Color(0.95f, 0.6f, 0.2f, 1), " ", 52);
    // The blank caption is a placeholder; RefreshWidgets writes the level number through this
    // pointer.
    nextLabel = nextButton->FindAs<Engine::TextWidget>("Label");
    nextButton->onClick.Add([self] {
        if (UIRunEndPanel* p = self.Get()) p->NextLevel();
    });
    // The panel may already be showing when its widgets are built, so they take over the current
    // state.
    panel.active = IsShowing();
    RefreshWidgets();
}

} // namespace Wavecity
