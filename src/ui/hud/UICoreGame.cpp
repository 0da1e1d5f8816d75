/*
 * Runs the in-run interface: counters, gauges, stage messages, popups, arrows and the boss bar.
 * Run events update counters or start routines, while Update decides when level-up and chest
 * popups may open and LateUpdate moves what follows the camera. Handlers and routines mostly set
 * flags, and RefreshTexts copies those flags to the widgets. CanShowNewPopup is the shared gate
 * that keeps popups and messages from overlapping. Setup happens once, Show prepares the state for
 * each run or revive, and BindWidgets connects the widgets of a layout.
 */
#include "ui/hud/UICoreGame.h"

#include "enemies/AI.h"
#include "enemies/AILevelSpawner.h"
#include "engine/input/InputActions.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ImageWidget.h"
#include "engine/ui/LayoutWidget.h"
#include "engine/ui/TextWidget.h"
#include "gamecore/InputController.h"
#include "gamecore/Pickup.h"
#include "gamecore/defs/LevelDef.h"
#include "health/Damageable.h"
#include "levelgen/TransitionZone.h"
#include "player/Player.h"
#include "player/TransitionHandler.h"
#include "player/VirtualJoystick.h"
#include "player/progress/PickupCatcher.h"
#include "player/progress/PlayerLevelHandler.h"
#include "publisher/MetaServices.h"
#include "run/CamController.h"
#include "run/CoreController.h"
#include "run/StagesController.h"
#include "run/Tutorial.h"
#include "stats/BuffsHandler.h"
#include "toolkit/features/ABFeatures.h"
#include "toolkit/features/ABFeaturesController.h"
#include "toolkit/fx/FXCamAnimator.h"
#include "toolkit/helpers/MainCamera.h"
#include "ui/hud/HudWidgets.h"
#include "ui/levelup/UILevelUp.h"

#include <algorithm>
#include <array>

namespace Wavecity {

namespace {

// Without a features controller the feature counts as off.
bool FeatureOn(std::string_view id) {
    Toolkit::ABFeaturesController* features = Toolkit::ABFeaturesController::Instance();
    return features && features->IsFeatureActive(id, true);
}

// How long the stage messages stay up (real seconds).
constexpr float kMessageDuration = 2.5f;

} // namespace

void UICoreGame::VisitFields(Engine::FieldVisitor& v) {
    Toolkit::UIMenuBase::VisitFields(v);
    v.Field("stageProgressionFormat", stageProgressionFormat);
    v.Field("offsetLevelProgressionGauge", offsetLevelProgressionGauge);
    v.Field("showLevelUp", showLevelUp);
    v.Field("levelUpDelay", levelUpDelay);
    v.Field("stageClearDelay", stageClearDelay);
    v.Field("core", core);
    v.Field("itemShop", itemShop);
    v.Field("chestPopup", chestPopup);
    v.Field("chestRoom", chestRoom);
    v.Field("score", score);
    v.Field("levelKill", levelKill);
    v.Field("level", level);
    v.Field("progressionGauge", progressionGauge);
    v.Field("progressionGaugeStage", progressionGaugeStage);
}

// Leaves a margin g at both ends of the bar. With g = 0.05, no experience gives 0, 50 of 100 gives
// 0.05 + 0.9 * 0.5 = 0.5, and 100 of 100 gives 0.95. The last stretch is filled by UpdateLevelUp
// once a level-up is due. A requirement of 0 counts as no progress, which avoids a division by
// zero.
float UICoreGame::ExperienceFill(int32_t xp, int32_t requirement, float g) {
    const float ratio = requirement > 0 ? float(xp) / float(requirement) : 0.0f;
    return g * (xp > 0 ? 1.0f : 0.0f) + (1 - 2 * g) * ratio;
}

CoreController* UICoreGame::Core() const {
    return core.Get();
}

Player* UICoreGame::PlayerOf() const {
    const CoreController* c = Core();
    return c ? c->CurrentPlayer.Get() : nullptr;
}

// The run's own camera comes first; the main camera stands in when there is no run controller or
// it has no camera.
const Engine::Camera* UICoreGame::RunCamera() const {
    if (const CoreController* c = Core())
        if (const CamController* cam = c->cam.Get()) return &cam->GetCamera();
    return Toolkit::MainCamera::Current();
}

// Show may come before Awake and does the setup itself, so the flag keeps the events from being
// subscribed twice.
void UICoreGame::Awake() {
    if (!setUp) OnSetup();
}

// Runs once, so the run controller must be assigned or present in the scene by then. Handles that
// are already set are kept, and the scene search only fills the empty ones.
void UICoreGame::OnSetup() {
    setUp = true;
    if (!core) core = Engine::ComponentHandle<CoreController>(GetScene().FindComponent<CoreController>(true));
    if (!itemShop) itemShop = Engine::ComponentHandle<UILevelUp>(GetScene().FindComponent<UILevelUp>(true));

    EnsureCounters();

    CoreController* c = Core();
    if (!c) return;
    c->onScore.Subscribe(this,
                         [this](int32_t, Engine::SceneObject*, CoreController::ScoreType) { OnScore(); });
    c->onKillCountChanged.Subscribe(this, &UICoreGame::OnKill);
    c->onSectionCompleted.Subscribe(this, &UICoreGame::OnSectionCompleted);
    c->onSectionChanged.Subscribe(this, &UICoreGame::OnSectionChanged);
    // The spawner and the stages controller are read from the run controller at this moment, so
    // they too have to be in place before setup.
    if (AILevelSpawner* spawner = c->aiLevelSpawner.Get())
        spawner->onSpawnAi.Subscribe(this, &UICoreGame::OnSpawnAi);
    if (StagesController* stages = c->stagesController.Get()) {
        stages->onStartStage.Subscribe(this, &UICoreGame::OnStartStage);
        stages->onCompleteStage.Subscribe(this, &UICoreGame::OnCompleteStage);
    }
}

// Called by both OnSetup and BindWidgets, in whichever order they come. Only empty handles get a
// new child object, so a second call creates nothing.
void UICoreGame::EnsureCounters() {
    auto counter = [this](Engine::ComponentHandle<Toolkit::UIIncrementableCounter>& h, const char* name) {
        if (!h)
            h = Engine::ComponentHandle<Toolkit::UIIncrementableCounter>(
                GetScene().CreateObject(name, &Object())->AddComponent<Toolkit::UIIncrementableCounter>());
    };
    auto gauge = [this](Engine::ComponentHandle<Toolkit::UIIncrementableGauge>& h, const char* name) {
        if (!h) {
            auto* g = GetScene().CreateObject(name, &Object())->AddComponent<Toolkit::UIIncrementableGauge>();
            // Gauges run on unscaled time so that they keep filling while the game is frozen.
            g->unscaledTime = true;
            h = Engine::ComponentHandle<Toolkit::UIIncrementableGauge>(g);
        }
    };
    counter(score, "Score");
    counter(levelKill, "Kills");
    counter(level, "Level");
    gauge(progressionGauge, "ExperienceGauge");
    gauge(progressionGaugeStage, "StageGauge");
}

// The character can change between runs, so its subscriptions have a lifetime of their own, apart
// from those on the run controller. Showing the interface again for the same character, as after a
// revive, must not subscribe a second time.
void UICoreGame::ListenToPlayer(Player* player) {
    if (!player || listenedPlayer.Get() == player) return;
    playerSubscriptions.Restart();
    listenedPlayer = Engine::ComponentHandle<Player>(player);
    if (PlayerLevelHandler* levels = player->levelHandler.Get()) {
        // Level-ups are scheduled from the pending rewards each frame; the events change nothing here.
        levels->onLevelUp.Subscribe(playerSubscriptions, [] {});
        levels->onXpWin.Subscribe(playerSubscriptions, [] {});
    }
    if (PickupCatcher* catcher = player->pickupCatcher.Get())
        catcher->onCatchPickup.Subscribe(playerSubscriptions, [this](Pickup& p) { OnCatchPickup(p); });
    if (WinHandler* win = player->winHandler.Get())
        win->onWin.Subscribe(playerSubscriptions, [this] { OnWin(); });
}

// Serves a new run and a revive alike, so nothing here may assume a fresh run: score, kills, level
// and section are read back from the run. What belongs to the interface alone, such as messages,
// arrows and scheduled popups, is reset.
void UICoreGame::Show() {
    Toolkit::UIMenuBase::Show();
    if (!setUp) OnSetup();
    // Without a setting to ask, the joystick is on.
    OnJoystickSettingChanged(joystickEnabled ? joystickEnabled() : true);
    CoreController* c = Core();
    if (auto* counter = score.Get()) counter->Init(c ? c->Score : 0);

    Player* player = PlayerOf();
    currentPlayer = Engine::ComponentHandle<Player>(player);
    buffsList.Setup(player ? player->buffsHandler.Get() : nullptr);
    healthBar.Setup(player);
    specialAttack.Setup(player);
    ListenToPlayer(player);

    ShowKillCount();
    RefreshStageText();

    PlayerLevelHandler* levels = player ? player->levelHandler.Get() : nullptr;
    // The gauge follows the levels already rewarded, not those reached, so a reward still pending
    // can play its fill.
    const int32_t rewarded = levels ? levels->CurrentLevelRewardIndex : 0;
    if (auto* g = progressionGauge.Get()) g->QuickResetToLevel(rewarded, 0);
    if (auto* g = progressionGaugeStage.Get()) g->QuickResetToLevel(0, 0);
    if (auto* counter = level.Get()) counter->Init((levels ? levels->CurrentLevelIdx : 0) + 1);

    // A negative time means that no level-up is scheduled.
    levelUpTime = -1;
    pendingChestCount = 0;
    transitionArrow.ClearTarget();
    bossArrow.ClearTarget();
    bossBar.SetBoss(nullptr);
    damageNumbers.Clear();
    messageTransitionClearShown = false;
    messageTransitionNextShown = false;
    stageFadeShown = false;

    if (c) {
        const int32_t sectionCount = c->CurrentLevelDef ? int32_t(c->CurrentLevelDef->stages.size()) : 0;
        sectionsProgression.Setup(sectionCount, c->CurrentLevelIdx + 2);
        sectionsProgression.SetProgress(c->CurrentSectionIndex, c->CurrentSectionIndex);
        // Back in a run whose stage is already done (a revive): the way on is still open, and the
        // stage-clear message (which lets the character through in endless mode) may not have shown.
        const StagesController* stages = c->stagesController.Get();
        if (c->IsLevelDesign() && stages && stages->CurrentStageCompleted) PointTransitionArrowToZone();
        const TransitionHandler* handler = player ? player->transitionHandler.Get() : nullptr;
        // Runs the stage-clear sequence again only if the way on exists but was never opened. The
        // last stage has no next one to lead to.
        if (stages && stages->CurrentStageCompleted && !stages->IsLastStage() && handler &&
            handler->canTransition && !handler->Enabled())
            OnCompleteStage();
    }
    RefreshTexts();
}

// Stopping the routines ends any message still waiting for its time. Its flag may stay set, which
// is why Show clears the message flags.
void UICoreGame::Hide() {
    StopAllRoutines();
    Toolkit::UIMenuBase::Hide();
}

namespace {
// Kills past the stage's target still count for the run, but the counter stops at "target/target".
int32_t KillsShown(int32_t kills, int32_t target) {
    // With a target of 20, 23 kills show as 20. A target of 0 means there is no limit to stop at.
    return target > 0 ? std::min(kills, target) : kills;
}
} // namespace

// Rebuilds the counter when the target may have changed. A target of 20 gives the format "{0}/20",
// and 5 kills fill the gauge to 0.25. Without a target the gauge stays empty, which also avoids
// dividing by zero.
void UICoreGame::ShowKillCount() {
    const CoreController* c = Core();
    const StagesController* stages = c ? c->stagesController.Get() : nullptr;
    const int32_t target = stages && stages->CurrentStage ? stages->CurrentStage->aiKillCount : 0;
    const int32_t kills = stages ? stages->CurrentAiKilled : 0;
    killCountFormat = "{0}/" + std::to_string(target);
    if (auto* counter = levelKill.Get()) {
        counter->strFormat = killCountFormat;
        counter->localized = false;
        // The start value is set before the target, so the counter begins from 0 under the new
        // format.
        counter->Init(0);
        counter->SetTargetValue(KillsShown(kills, target));
    }
    if (killTargetText) killTargetText->SetText(std::to_string(target));
    stageComplete = target > 0 && kills >= target;
    if (auto* g = progressionGaugeStage.Get())
        g->SetTargetValue(target > 0 ? float(kills) / float(target) : 0.0f, 0);
}

void UICoreGame::RefreshStageText() {
    const CoreController* c = Core();
    const StagesController* stages = c ? c->stagesController.Get() : nullptr;
    const int32_t index = stages ? stages->CurrentStageIdx : 0;
    const int32_t count = stages ? int32_t(stages->StagesList.size()) : 0;
    // Stages are counted from 0 in the code and from 1 on screen: index 0 of 3 stages gives "1"
    // and "3".
    const std::array args{std::to_string(index + 1), std::to_string(count)};
    stageProgressionText = HudWidgets::LocalizeFormat(stageProgressionFormat, args);
    if (stageText) stageText->SetText(stageProgressionText);
}

void UICoreGame::OnScore() {
    if (const CoreController* c = Core())
        if (auto* counter = score.Get()) counter->SetTargetValue(c->Score);
}

// Unlike ShowKillCount this leaves the format alone and only moves the values. Kills are capped
// before the division, so 23 of 20 fills the gauge to 1. With a target of 0 the gauge is full and
// the stage counts as complete.
void UICoreGame::OnKill() {
    const CoreController* c = Core();
    const StagesController* stages = c ? c->stagesController.Get() : nullptr;
    if (!stages) return;
    const int32_t target = stages->CurrentStage ? stages->CurrentStage->aiKillCount : 0;
    if (auto* counter = levelKill.Get()) counter->SetTargetValue(KillsShown(stages->CurrentAiKilled, target));
    if (auto* g = progressionGaugeStage.Get())
        g->SetTargetValue(
            target > 0 ? float(KillsShown(stages->CurrentAiKilled, target)) / float(target) : 1.0f, 0);
    stageComplete = stages->CurrentAiKilled >= target;
}

void UICoreGame::OnStartStage() {
    transitionArrow.ClearTarget();
    ShowKillCount();
    RefreshStageText();
    // Comes after ShowKillCount, which has just given the gauge a target, so that the new stage
    // begins from an empty gauge.
    if (auto* g = progressionGaugeStage.Get()) g->QuickResetToLevel(0, 0);
    stageComplete = false;
}

// Stops the earlier routine first, so a repeated event or the call from Show restarts the sequence
// and two never overlap. Nothing starts while the component is inactive.
void UICoreGame::OnCompleteStage() {
    StopRoutine(stageRoutine);
    if (IsActiveAndEnabled()) stageRoutine = StartRoutine(StageCompletedRoutine());
}

// Announces the cleared stage and opens the way on. It first waits out the delay, then holds until
// no popup is in the way, so the message is not hidden behind a level-up panel.
Engine::Routine UICoreGame::StageCompletedRoutine() {
    co_await Engine::WaitForSeconds(stageClearDelay);
    while (!CanShowNewPopup())
        co_await Engine::NextFrame();
    messageTransitionClearShown = true;
    messageTransitionNextShown = false;
    stageFadeShown = false;
    // Looked up after the waits, since the run or its character may have changed in the meantime.
    CoreController* c = Core();
    Player* player = PlayerOf();
    // Until this point the transition handler may be disabled, so the character can't pass before
    // the message is up.
    if (TransitionHandler* handler = player ? player->transitionHandler.Get() : nullptr)
        handler->SetEnabled(true);
    if (c && c->IsLevelDesign()) PointTransitionArrowToZone();
    // The fade also makes CanShowNewPopup return false, which holds back popups until
    // OnSectionChanged clears it.
    if (c && !c->IsLevelDesign()) stageFadeShown = true;
    stageComplete = true;
    RefreshTexts();
    // Real time, so the message still leaves on schedule if the game is frozen meanwhile.
    co_await Engine::WaitForSecondsRealtime(kMessageDuration);
    messageTransitionClearShown = false;
    RefreshTexts();
}

// Shows the section as passed by moving the progress one ahead of the index: at index 2 it goes to
// 3. OnSectionChanged later sets it from the index itself.
void UICoreGame::OnSectionCompleted() {
    OnKill();
    stageComplete = true;
    if (const CoreController* c = Core())
        sectionsProgression.SetProgress(c->CurrentSectionIndex + 1, c->CurrentSectionIndex + 1);
    if (IsActiveAndEnabled()) StartRoutine(SectionCompletedRoutine());
}

Engine::Routine UICoreGame::SectionCompletedRoutine() {
    // Play resumes in the next section before the message shows.
    co_await Engine::NextFrame();
    while (!CanShowNewPopup())
        co_await Engine::NextFrame();
    // The next-section message takes the place of the stage-clear one, which may still be counting
    // down in its own routine.
    messageTransitionClearShown = false;
    messageTransitionNextShown = true;
    RefreshTexts();
    if (FeatureOn(Toolkit::ABFeatures::FS_END_STAGE)) {
        co_await Engine::WaitForSeconds(0.5f);
        co_await WaitForInterstitial();
    }
    // Starts after the interstitial, so the time it took does not use up the message's own.
    co_await Engine::WaitForSecondsRealtime(kMessageDuration);
    messageTransitionNextShown = false;
    RefreshTexts();
}

// Waits until the service calls back, checking once a frame. Without a service it returns at once,
// and a callback made straight away skips the wait.
Engine::Routine UICoreGame::WaitForInterstitial() {
    MetaServices* services = MetaServices::Instance();
    if (!services) co_return;
    // The flag is shared because the callback may come after Hide has stopped this routine; it
    // then writes to memory the callback itself keeps alive.
    auto done = std::make_shared<bool>(false);
    services->ShowInterstitial([done] { *done = true; });
    while (!*done)
        co_await Engine::NextFrame();
}

void UICoreGame::OnSectionChanged() {
    // In endless mode the fade covers the character's move into the next section; it is over now.
    stageFadeShown = false;
    if (const CoreController* c = Core())
        sectionsProgression.SetProgress(c->CurrentSectionIndex, c->CurrentSectionIndex);
    RefreshTexts();
}

// Prefers the point to pass through and falls back to the zone's own object. Without a zone the
// arrow keeps its present state.
void UICoreGame::PointTransitionArrowToZone() {
    Player* player = PlayerOf();
    TransitionHandler* handler = player ? player->transitionHandler.Get() : nullptr;
    TransitionZone* zone = handler ? handler->GetTransitionZone() : nullptr;
    if (!zone) return;
    Engine::SceneObject* pass = zone->transitionPointToPass.Get();
    transitionArrow.SetTarget(pass ? pass->Handle() : zone->Object().Handle());
}

// Damage numbers watch each spawned enemy that has a damageable, while the arrow and the bar are
// kept for the final boss.
void UICoreGame::OnSpawnAi(AI* ai) {
    if (!ai) return;
    if (Damageable* body = ai->GetDamageable()) damageNumbers.Watch(*body);
    if (!ai->finalBoss) return;
    bossArrow.SetTarget(ai->Object().Handle());
    bossBar.SetBoss(ai);
}

// Only notes what was caught; UpdateChests opens the popups when play allows. Chests are counted
// and open one after another, while several keys caught together amount to a single pending room.
void UICoreGame::OnCatchPickup(Pickup& p) {
    if (p.type == PickupType::PT_CHEST_KEY) pendingChestRoom = true;
    if (p.type == PickupType::PT_CHEST) ++pendingChestCount;
}

// Closes a level-up panel that is still open, so it does not stay up over the win.
void UICoreGame::OnWin() {
    if (IsLevelUpShowing())
        if (UILevelUp* panel = itemShop.Get()) panel->Hide();
}

// Keeps the setting as well as passing it on, because LateUpdate needs it to decide whether the
// joystick's layer is visible.
void UICoreGame::OnJoystickSettingChanged(bool enabled) {
    joystickShown = enabled;
    if (VirtualJoystick* stick = virtualJoystick.Get()) stick->SetEnabled(enabled);
}

bool UICoreGame::IsLevelUpShowing() const {
    const UILevelUp* panel = itemShop.Get();
    return panel && panel->IsShowing();
}

// True only during normal play with no level-up panel, fade, chest popup or chest room showing.
// Callers ask again each frame, so a refusal only postpones what they want to show.
bool UICoreGame::CanShowNewPopup() const {
    const CoreController* c = Core();
    if (!c || c->CurrentState() != &c->GS_STARTED) return false;
    if (IsLevelUpShowing() || stageFadeShown) return false;
    if (const Toolkit::UIMenuBase* chest = chestPopup.Get(); chest && chest->IsShown()) return false;
    if (const Toolkit::UIMenuBase* room = chestRoom.Get(); room && room->IsShown()) return false;
    return true;
}

// Runs a level-up in steps: a pending reward notes the time and fills the gauge, then after the
// delay the panel opens as soon as CanShowNewPopup allows. While the panel is open nothing changes
// here. Once it closes, the next pending reward starts the steps again, so several levels gained
// together are offered one by one.
void UICoreGame::UpdateLevelUp() {
    CoreController* c = Core();
    Player* player = PlayerOf();
    PlayerLevelHandler* levels = player ? player->levelHandler.Get() : nullptr;
    if (!c || !levels) return;
    // Unscaled, so the delay also passes while the game is frozen.
    const float now = float(GetTime().UnscaledNow());
    const bool showing = IsLevelUpShowing();
    // The check for an open panel matters because its reward may still be pending; without it a
    // second panel would be scheduled right behind the first.
    if (levelUpTime < 0 && c->GetLevelRewardsPending() > 0 && !showing) levelUpTime = now;
    Toolkit::UIIncrementableGauge* gauge = progressionGauge.Get();
    Toolkit::UIIncrementableCounter* levelCounter = level.Get();
    if (levelUpTime >= 0) {
        if (gauge) gauge->SetTargetValue(1, levels->CurrentLevelRewardIndex);
        if (now - levelUpTime > levelUpDelay && CanShowNewPopup()) {
            // The reward is not yet counted, so the new number is two above the index: with index
            // 2 the label goes to 4. After the index rises to 3, the branch below gives 3 + 1, the
            // same 4.
            if (levelCounter) levelCounter->SetTargetValue(levels->CurrentLevelRewardIndex + 2);
            if (showLevelUp)
                if (UILevelUp* panel = itemShop.Get()) panel->Show();
            // Cleared even when showLevelUp is off, so the schedule does not stay stuck on this
            // level-up.
            levelUpTime = -1;
        }
    } else if (!showing) {
        const float g = offsetLevelProgressionGauge;
        if (gauge)
            gauge->SetTargetValue(ExperienceFill(levels->CurrentXp, levels->CurrentLevelMaxXp, g),
                                  levels->CurrentLevelRewardIndex);
        // A level reached and rewarded shows its number.
        if (levelCounter) levelCounter->SetTargetValue(levels->CurrentLevelRewardIndex + 1);
    }
}

void UICoreGame::ResumeFrozenSectionChange() {
    // After a level-up the game stays frozen until the character's next touch; a touch steers only
    // during play, so a section change that began meanwhile (the character was already crossing the
    // zone) would wait forever. Nothing is blocking: it goes on.
    const CoreController* c = Core();
    // A blocker means something froze the game on purpose, and that must not be undone here.
    if (!c || GetTime().TimeScale() != 0 || InputController::BlockerCount() != 0) return;
    if (c->CurrentState() == &c->GS_SECTION_ENDING || c->CurrentState() == &c->GS_SECTION_TRANSTION)
        GetScene().GetTime().SetTimeScale(1);
}

// Opens at most one chest a frame. The next has to wait until CanShowNewPopup is true again, which
// it is not while the popup is shown.
void UICoreGame::UpdateChests() {
    if (pendingChestCount > 0 && chestPopup && CanShowNewPopup()) {
        if (Toolkit::UIMenuBase* chest = chestPopup.Get()) chest->Show();
        --pendingChestCount;
    }
    if (pendingChestRoom) {
        // Without a condition to ask, the room never counts as due and the pending flag is
        // dropped.
        const bool due = chestRoomShouldDisplay && chestRoomShouldDisplay();
        if (due && CanShowNewPopup())
            if (Toolkit::UIMenuBase* room = chestRoom.Get()) room->Show();
        // Asked again after the room has had its chance to open: if it is still due, for instance
        // because another popup was in the way, the request stays for the next frame.
        pendingChestRoom = chestRoomShouldDisplay && chestRoomShouldDisplay();
    }
}

// The order matters: a frozen section change is released first, so the walk hint below reads the
// time scale that results. The hint shows when time stands still and nothing blocks input, which
// is when the game waits for the character's touch.
void UICoreGame::Update() {
    ResumeFrozenSectionChange();
    UpdateLevelUp();
    UpdateChests();
    tutoMoveShown = GetTime().TimeScale() == 0 && InputController::BlockerCount() == 0;
    UpdateTutorialInstruction();
    specialAttack.Update();
}

// The shown instruction is shared by all scenes, so one from another scene is ignored. The key is
// chosen anew each frame, so the text follows a change of input device.
void UICoreGame::UpdateTutorialInstruction() {
    const TutorialInstruction* shown = TutorialInstruction::Shown();
    if (!shown || shown->textKey.empty() || &shown->GetScene() != &GetScene()) {
        tutorialInstructionKey.clear();
        return;
    }
    tutorialInstructionKey = shown->KeyFor(PlayerDevice());
}

// Falls back to the keyboard when there is no input to ask.
Engine::InputDevice UICoreGame::PlayerDevice() {
    const InputController* controller = InputController::Instance();
    const Engine::InputState* input = controller ? controller->Input() : nullptr;
    return input ? input->LastDevice() : Engine::InputDevice::Keyboard;
}

// Polled each frame, so a changed setting takes effect without an event. With shake off the camera
// shake drops to 0 but flashes are scaled by reducedFlashScale. If no setting is connected, shake
// is on.
void UICoreGame::ApplyEffectSettings() {
    const bool shake = !screenShakeEnabled || screenShakeEnabled();
    if (Toolkit::FXCamAnimator* camera = Toolkit::FXCamAnimator::Instance())
        if (camera->shakeScale != (shake ? 1.0f : 0.0f)) camera->SetShakeScale(shake ? 1.0f : 0.0f);
    if (Engine::RenderSystem* render = Engine::RenderSystem::Of(*this))
        render->flashScale = shake ? 1.0f : reducedFlashScale;
}

// Runs after the updates of the frame, so icons, numbers and arrows are placed from what those
// updates left. Unscaled time keeps flying icons and damage numbers moving while the game is
// frozen.
void UICoreGame::LateUpdate() {
    ApplyEffectSettings();
    const Engine::Camera* cam = RunCamera();
    buffsList.Update(GetTime().UnscaledDeltaTime(), cam, canvas);
    damageNumbers.Update(GetTime().UnscaledDeltaTime(), cam, canvas);
    bossBar.Update();
    if (cam && canvas) {
        bossArrow.Update(*cam, *canvas);
        transitionArrow.Update(*cam, *canvas);
    }
    if (joystickRoot) {
        const InputController* input = InputController::Instance();
        // The joystick shows only while a touch is held and the setting allows it.
        joystickRoot->active = joystickShown && input && input->downValid;
    }
    RefreshTexts();
}

// The one place where the message and hint flags reach the widgets. It is called each frame and
// also right after a flag changes, so the change need not wait. Widgets are optional until
// BindWidgets has run, hence the checks, and texts are looked up only while their line is visible.
void UICoreGame::RefreshTexts() {
    if (clearMessage) clearMessage->active = messageTransitionClearShown;
    if (nextMessage) nextMessage->active = messageTransitionNextShown;
    if (stageFade) stageFade->active = stageFadeShown;
    if (tutoMove) tutoMove->active = tutoMoveShown;
    if (tutoMoveText && tutoMoveShown)
        tutoMoveText->SetText(HudWidgets::Localize(Engine::DeviceTextKey("tuto_walk", PlayerDevice())));
    if (tutorialLine) tutorialLine->active = !tutorialInstructionKey.empty();
    if (tutorialText && !tutorialInstructionKey.empty())
        tutorialText->SetText(HudWidgets::Localize(tutorialInstructionKey));
}

// ---------------------------------------------------------------------------------------------------
// Layout

std::span<const std::string_view> UICoreGame::RequiredBindings() {
    static constexpr std::string_view kNames[] = {"stageFade",
                                                  "level",
                                                  "progressionGauge",
                                                  "stageProgression",
                                                  "progressionGaugeStage",
                                                  "progressionKillCount",
                                                  "killCountTarget",
                                                  "score",
                                                  "sectionsProgression",
                                                  "healthBar",
                                                  "buffsList",
                                                  "buffPops",
                                                  "messageTransitionClear",
                                                  "messageTransitionNext",
                                                  "tutoMove",
                                                  "tutoMoveText",
                                                  "tutorialLine",
                                                  "tutorialText",
                                                  "bossArrow",
                                                  "bossArrowThumbnail",
                                                  "transitionArrow",
                                                  "transitionArrowThumbnail",
                                                  "joystickLayer",
                                                  "virtualJoystick",
                                                  "joystickTip",
                                                  "joystickDirection",
                                                  "specialAttack",
                                                  "specialAttackReady",
                                                  "specialAttackGauge",
                                                  "specialAttackLabel"};
    return kNames;
}

// Can run before or after OnSetup, which is why it makes sure the counters exist before it hands
// them their labels and images. The canvas and widgets are kept as plain pointers, so they must
// live as long as this component uses them.
void UICoreGame::BindWidgets(Engine::Canvas& c, Engine::Widget& parent) {
    canvas = &c;
    EnsureCounters();
    const Engine::WidgetBindings bound = BuildLayout(parent, RequiredBindings());
    using Engine::ImageWidget;
    using Engine::LayoutWidget;
    using Engine::TextWidget;
    using Engine::Widget;

    stageFade = bound.Find("stageFade");
    levelText = bound.Get<TextWidget>("level");
    xpFill = bound.Get<ImageWidget>("progressionGauge");
    stageText = bound.Get<TextWidget>("stageProgression");
    stageFill = bound.Get<ImageWidget>("progressionGaugeStage");
    killText = bound.Get<TextWidget>("progressionKillCount");
    killTargetText = bound.Get<TextWidget>("killCountTarget");
    scoreText = bound.Get<TextWidget>("score");
    if (auto* counter = score.Get()) counter->label = scoreText;
    if (auto* counter = levelKill.Get()) counter->label = killText;
    if (auto* counter = level.Get()) counter->label = levelText;
    if (auto* g = progressionGauge.Get()) g->gaugeImage = xpFill;
    if (auto* g = progressionGaugeStage.Get()) g->gaugeImage = stageFill;

    sectionsProgression.container = bound.Get<LayoutWidget>("sectionsProgression");
    healthBar.horizontalCont = bound.Find("healthBar");
    buffsList.slotsContainer = bound.Find("buffsList");
    buffsList.popLayer = bound.Find("buffPops");

    clearMessage = bound.Find("messageTransitionClear");
    nextMessage = bound.Find("messageTransitionNext");
    tutoMove = bound.Find("tutoMove");
    tutoMoveText = bound.Get<TextWidget>("tutoMoveText");
    tutorialLine = bound.Find("tutorialLine");
    tutorialText = bound.Get<TextWidget>("tutorialText");

    bossArrow.visual = bound.Get<ImageWidget>("bossArrow");
    bossArrow.thumbnail = bound.Get<ImageWidget>("bossArrowThumbnail");
    // The boss arrow is limited to when its target is out of view, while the transition arrow
    // below also marks a target on screen.
    bossArrow.onlyOffscreen = true;
    transitionArrow.visual = bound.Get<ImageWidget>("transitionArrow");
    transitionArrow.thumbnail = bound.Get<ImageWidget>("transitionArrowThumbnail");
    transitionArrow.onlyOffscreen = false;

    joystickRoot = bound.Find("joystickLayer");
    // The joystick is bound only if its handle is already set, so it has to be assigned before
    // this call.
    if (VirtualJoystick* stick = virtualJoystick.Get())
        stick->Bind(&c, bound.Find("virtualJoystick"), bound.Find("joystickTip"),
                    bound.Find("joystickDirection"));

    specialAttack.Bind(bound);
    damageNumbers.Bind(bound.Find("damageNumbers"));
    bossBar.root = bound.Find("bossBar");
    bossBar.fill = bound.Get<ImageWidget>("bossBarFill");
    bossBar.name = bound.Get<TextWidget>("bossName");
    // Applied at once so that the bar of a fresh layout is hidden when there is no boss, without
    // waiting for the first LateUpdate.
    bossBar.Update();
    RefreshTexts();
}

} // namespace Wavecity
