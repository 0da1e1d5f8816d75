#include "ui/hud/UICoreGame.h"

#include "enemies/AI.h"
#include "enemies/AILevelSpawner.h"
#include "engine/render/Camera.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ImageWidget.h"
#include "engine/ui/LayoutWidget.h"
#include "engine/ui/TextWidget.h"
#include "gamecore/InputController.h"
#include "gamecore/Pickup.h"
#include "gamecore/defs/LevelDef.h"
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
#include "stats/BuffsHandler.h"
#include "toolkit/features/ABFeatures.h"
#include "toolkit/features/ABFeaturesController.h"
#include "toolkit/helpers/MainCamera.h"
#include "ui/hud/HudWidgets.h"
#include "ui/levelup/UILevelUp.h"

#include <algorithm>
#include <array>

namespace Wavecity {

namespace {

bool FeatureOn(std::string_view id) {
    Toolkit::ABFeaturesController* features = Toolkit::ABFeaturesController::Instance();
    return features && features->IsFeatureActive(id, true);
}

// How long the stage messages stay up (real seconds).
constexpr float kMessageDuration = 2.5f;

const Engine::Color kPanel{0.05f, 0.06f, 0.1f, 0.7f};

} // namespace

UICoreGame::UICoreGame(const UICoreGame& o)
    : Toolkit::UIMenuBase(o), stageProgressionFormat(o.stageProgressionFormat),
      offsetLevelProgressionGauge(o.offsetLevelProgressionGauge), showLevelUp(o.showLevelUp),
      levelUpDelay(o.levelUpDelay), stageClearDelay(o.stageClearDelay), core(o.core), itemShop(o.itemShop),
      chestPopup(o.chestPopup), chestRoom(o.chestRoom) {}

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
}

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

const Engine::Camera* UICoreGame::RunCamera() const {
    if (const CoreController* c = Core())
        if (const CamController* cam = c->cam.Get()) return &cam->GetCamera();
    return Toolkit::MainCamera::Current();
}

void UICoreGame::Awake() {
    if (!setUp) OnSetup();
}

void UICoreGame::OnSetup() {
    setUp = true;
    if (!core) core = Engine::ComponentHandle<CoreController>(GetScene().FindComponent<CoreController>(true));
    if (!itemShop) itemShop = Engine::ComponentHandle<UILevelUp>(GetScene().FindComponent<UILevelUp>(true));

    score.display = [this](const std::string& t) {
        if (scoreText) scoreText->SetText(t);
    };
    levelKill.format = [this](int64_t v) {
        // "{0}/" followed by the stage's kill count.
        std::string out = killCountFormat;
        const size_t at = out.find("{0}");
        if (at != std::string::npos) out.replace(at, 3, std::to_string(v));
        return out;
    };
    levelKill.display = [this](const std::string& t) {
        if (killText) killText->SetText(t);
    };
    level.format = [](int64_t v) {
        return HudWidgets::LocalizeFormat("hud_level", std::array{std::to_string(v)});
    };
    level.display = [this](const std::string& t) {
        if (levelText) levelText->SetText(t);
    };
    progressionGauge.onShow = [this](float f) {
        if (xpFill) xpFill->fillAmount = f;
    };
    progressionGaugeStage.onShow = [this](float f) {
        if (stageFill) stageFill->fillAmount = f;
    };
    progressionGauge.levelIncSpeed = 3;
    progressionGauge.incSpeed = 1.5f;
    progressionGauge.decSpeed = 3;
    progressionGaugeStage.incSpeed = 2;
    progressionGaugeStage.decSpeed = 4;

    CoreController* c = Core();
    if (!c) return;
    c->onScore.Subscribe(this,
                         [this](int32_t, Engine::SceneObject*, CoreController::ScoreType) { OnScore(); });
    c->onKillCountChanged.Subscribe(this, &UICoreGame::OnKill);
    c->onSectionCompleted.Subscribe(this, &UICoreGame::OnSectionCompleted);
    c->onSectionChanged.Subscribe(this, &UICoreGame::OnSectionChanged);
    if (AILevelSpawner* spawner = c->aiLevelSpawner.Get())
        spawner->onSpawnAi.Subscribe(this, &UICoreGame::OnSpawnAi);
    if (StagesController* stages = c->stagesController.Get()) {
        stages->onStartStage.Subscribe(this, &UICoreGame::OnStartStage);
        stages->onCompleteStage.Subscribe(this, &UICoreGame::OnCompleteStage);
    }
}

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

void UICoreGame::Show() {
    Toolkit::UIMenuBase::Show();
    if (!setUp) OnSetup();
    OnJoystickSettingChanged(joystickEnabled ? joystickEnabled() : true);
    CoreController* c = Core();
    score.Init(c ? c->Score : 0);

    Player* player = PlayerOf();
    currentPlayer = Engine::ComponentHandle<Player>(player);
    buffsList.Setup(player ? player->buffsHandler.Get() : nullptr);
    healthBar.Setup(player);
    specialAttack.Setup(player);
    ListenToPlayer(player);

    ShowKillCount();
    RefreshStageText();

    PlayerLevelHandler* levels = player ? player->levelHandler.Get() : nullptr;
    const int32_t rewarded = levels ? levels->CurrentLevelRewardIndex : 0;
    progressionGauge.QuickResetToLevel(rewarded, 0);
    progressionGaugeStage.QuickResetToLevel(0, 0);
    level.Init((levels ? levels->CurrentLevelIdx : 0) + 1);

    levelUpTime = -1;
    pendingChestCount = 0;
    transitionArrow.ClearTarget();
    bossArrow.ClearTarget();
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
        if (stages && stages->CurrentStageCompleted && !stages->IsLastStage() && handler &&
            handler->canTransition && !handler->Enabled())
            OnCompleteStage();
    }
    RefreshTexts();
}

void UICoreGame::Hide() {
    StopAllRoutines();
    Toolkit::UIMenuBase::Hide();
}

void UICoreGame::ShowKillCount() {
    const CoreController* c = Core();
    const StagesController* stages = c ? c->stagesController.Get() : nullptr;
    const int32_t target = stages && stages->CurrentStage ? stages->CurrentStage->aiKillCount : 0;
    const int32_t kills = stages ? stages->CurrentAiKilled : 0;
    killCountFormat = "{0}/" + std::to_string(target);
    levelKill.Init(0);
    levelKill.SetTargetValue(kills);
    if (killTargetText) killTargetText->SetText(std::to_string(target));
    stageComplete = target > 0 && kills >= target;
    progressionGaugeStage.SetTargetValue(target > 0 ? float(kills) / float(target) : 0.0f, 0);
}

void UICoreGame::RefreshStageText() {
    const CoreController* c = Core();
    const StagesController* stages = c ? c->stagesController.Get() : nullptr;
    const int32_t index = stages ? stages->CurrentStageIdx : 0;
    const int32_t count = stages ? int32_t(stages->StagesList.size()) : 0;
    const std::array args{std::to_string(index + 1), std::to_string(count)};
    stageProgressionText = HudWidgets::LocalizeFormat(stageProgressionFormat, args);
    if (stageText) stageText->SetText(stageProgressionText);
}

void UICoreGame::OnScore() {
    if (const CoreController* c = Core()) score.SetTargetValue(c->Score);
}

void UICoreGame::OnKill() {
    const CoreController* c = Core();
    const StagesController* stages = c ? c->stagesController.Get() : nullptr;
    if (!stages) return;
    const int32_t target = stages->CurrentStage ? stages->CurrentStage->aiKillCount : 0;
    levelKill.SetTargetValue(stages->CurrentAiKilled);
    progressionGaugeStage.SetTargetValue(target > 0 ? float(stages->CurrentAiKilled) / float(target) : 1.0f,
                                         0);
    stageComplete = stages->CurrentAiKilled >= target;
}

void UICoreGame::OnStartStage() {
    transitionArrow.ClearTarget();
    ShowKillCount();
    RefreshStageText();
    progressionGaugeStage.QuickResetToLevel(0, 0);
    stageComplete = false;
}

void UICoreGame::OnCompleteStage() {
    StopRoutine(stageRoutine);
    if (IsActiveAndEnabled()) stageRoutine = StartRoutine(StageCompletedRoutine());
}

Engine::Routine UICoreGame::StageCompletedRoutine() {
    co_await Engine::WaitForSeconds(stageClearDelay);
    while (!CanShowNewPopup())
        co_await Engine::NextFrame();
    messageTransitionClearShown = true;
    messageTransitionNextShown = false;
    stageFadeShown = false;
    CoreController* c = Core();
    Player* player = PlayerOf();
    if (TransitionHandler* handler = player ? player->transitionHandler.Get() : nullptr)
        handler->SetEnabled(true);
    if (c && c->IsLevelDesign()) PointTransitionArrowToZone();
    if (c && !c->IsLevelDesign()) stageFadeShown = true;
    stageComplete = true;
    RefreshTexts();
    co_await Engine::WaitForSecondsRealtime(kMessageDuration);
    messageTransitionClearShown = false;
    RefreshTexts();
}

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
    messageTransitionClearShown = false;
    messageTransitionNextShown = true;
    RefreshTexts();
    if (FeatureOn(Toolkit::ABFeatures::FS_END_STAGE)) {
        co_await Engine::WaitForSeconds(0.5f);
        co_await WaitForInterstitial();
    }
    co_await Engine::WaitForSecondsRealtime(kMessageDuration);
    messageTransitionNextShown = false;
    RefreshTexts();
}

Engine::Routine UICoreGame::WaitForInterstitial() {
    MetaServices* services = MetaServices::Instance();
    if (!services) co_return;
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

void UICoreGame::PointTransitionArrowToZone() {
    Player* player = PlayerOf();
    TransitionHandler* handler = player ? player->transitionHandler.Get() : nullptr;
    TransitionZone* zone = handler ? handler->GetTransitionZone() : nullptr;
    if (!zone) return;
    Engine::SceneObject* pass = zone->transitionPointToPass.Get();
    transitionArrow.SetTarget(pass ? pass->Handle() : zone->Object().Handle());
}

void UICoreGame::OnSpawnAi(AI* ai) {
    if (!ai || !ai->finalBoss) return;
    bossArrow.SetTarget(ai->Object().Handle());
}

void UICoreGame::OnCatchPickup(Pickup& p) {
    if (p.type == PickupType::PT_CHEST_KEY) pendingChestRoom = true;
    if (p.type == PickupType::PT_CHEST) ++pendingChestCount;
}

void UICoreGame::OnWin() {
    if (IsLevelUpShowing())
        if (UILevelUp* panel = itemShop.Get()) panel->Hide();
}

void UICoreGame::OnJoystickSettingChanged(bool enabled) {
    joystickShown = enabled;
    if (VirtualJoystick* stick = virtualJoystick.Get()) stick->SetEnabled(enabled);
}

bool UICoreGame::IsLevelUpShowing() const {
    const UILevelUp* panel = itemShop.Get();
    return panel && panel->IsShowing();
}

bool UICoreGame::CanShowNewPopup() const {
    const CoreController* c = Core();
    if (!c || c->CurrentState() != &c->GS_STARTED) return false;
    if (IsLevelUpShowing() || stageFadeShown) return false;
    if (const Toolkit::UIMenuBase* chest = chestPopup.Get(); chest && chest->IsShown()) return false;
    if (const Toolkit::UIMenuBase* room = chestRoom.Get(); room && room->IsShown()) return false;
    return true;
}

void UICoreGame::UpdateLevelUp() {
    CoreController* c = Core();
    Player* player = PlayerOf();
    PlayerLevelHandler* levels = player ? player->levelHandler.Get() : nullptr;
    if (!c || !levels) return;
    const float now = float(GetTime().UnscaledNow());
    const bool showing = IsLevelUpShowing();
    if (levelUpTime < 0 && c->GetLevelRewardsPending() > 0 && !showing) levelUpTime = now;
    if (levelUpTime >= 0) {
        progressionGauge.SetTargetValue(1, levels->CurrentLevelRewardIndex);
        if (now - levelUpTime > levelUpDelay && CanShowNewPopup()) {
            level.SetTargetValue(levels->CurrentLevelRewardIndex + 2);
            if (showLevelUp)
                if (UILevelUp* panel = itemShop.Get()) panel->Show();
            levelUpTime = -1;
        }
    } else if (!showing) {
        const float g = offsetLevelProgressionGauge;
        progressionGauge.SetTargetValue(ExperienceFill(levels->CurrentXp, levels->CurrentLevelMaxXp, g),
                                        levels->CurrentLevelRewardIndex);
        // A level reached and rewarded shows its number.
        level.SetTargetValue(levels->CurrentLevelRewardIndex + 1);
    }
}

void UICoreGame::ResumeFrozenSectionChange() {
    // After a level-up the game stays frozen until the character's next touch; a touch steers only
    // during play, so a section change that began meanwhile (the character was already crossing the
    // zone) would wait forever. Nothing is blocking: it goes on.
    const CoreController* c = Core();
    if (!c || GetTime().TimeScale() != 0 || InputController::BlockerCount() != 0) return;
    if (c->CurrentState() == &c->GS_SECTION_ENDING || c->CurrentState() == &c->GS_SECTION_TRANSTION)
        GetScene().GetTime().SetTimeScale(1);
}

void UICoreGame::UpdateChests() {
    if (pendingChestCount > 0 && chestPopup && CanShowNewPopup()) {
        if (Toolkit::UIMenuBase* chest = chestPopup.Get()) chest->Show();
        --pendingChestCount;
    }
    if (pendingChestRoom) {
        const bool due = chestRoomShouldDisplay && chestRoomShouldDisplay();
        if (due && CanShowNewPopup())
            if (Toolkit::UIMenuBase* room = chestRoom.Get()) room->Show();
        pendingChestRoom = chestRoomShouldDisplay && chestRoomShouldDisplay();
    }
}

void UICoreGame::Update() {
    ResumeFrozenSectionChange();
    UpdateLevelUp();
    UpdateChests();
    tutoMoveShown = GetTime().TimeScale() == 0 && InputController::BlockerCount() == 0;
    const float dt = GetTime().UnscaledDeltaTime();
    score.Update(dt);
    levelKill.Update(dt);
    level.Update(dt);
    progressionGauge.Update(dt);
    progressionGaugeStage.Update(dt);
    specialAttack.Update();
}

void UICoreGame::LateUpdate() {
    const Engine::Camera* cam = RunCamera();
    buffsList.Update(GetTime().UnscaledDeltaTime(), cam, canvas);
    if (cam && canvas) {
        bossArrow.Update(*cam, *canvas);
        transitionArrow.Update(*cam, *canvas);
    }
    if (joystickRoot) {
        const InputController* input = InputController::Instance();
        joystickRoot->active = joystickShown && input && input->downValid;
    }
    RefreshTexts();
}

void UICoreGame::RefreshTexts() {
    if (clearMessage) clearMessage->active = messageTransitionClearShown;
    if (nextMessage) nextMessage->active = messageTransitionNextShown;
    if (stageFade) stageFade->active = stageFadeShown;
    if (tutoMove) tutoMove->active = tutoMoveShown;
}

// ---------------------------------------------------------------------------------------------------
// Layout

void UICoreGame::BindWidgets(Engine::Canvas& c, Engine::Widget& parent) {
    using namespace HudWidgets;
    canvas = &c;
    Engine::Widget& layer = HudWidgets::Layer(parent, "CoreGame");
    widget = &layer;
    layer.active = Object().ActiveSelf();

    // The stage fade sits under everything else.
    Engine::ImageWidget& fade = Image(layer, "StageFade", {0.5f, 0.5f}, {}, Engine::Color(0, 0, 0, 0.45f));
    fade.Stretch();
    stageFade = &fade;

    // Top: the level with its experience bar, the stage and its kills, the score.
    Engine::Widget& top = Group(layer, "Top", {0.5f, 1}, {1040, 230}, {0, -125});
    Engine::ImageWidget& levelBack = Image(top, "LevelBack", {0.5f, 0.8f}, {1000, 84}, kPanel, "rounded");
    // Texts anchored on the left edge are placed by that edge.
    levelText = &Text(levelBack, "Level", {0, 0.5f}, {180, 70}, 38, {}, {20, 0});
    xpFill = &Bar(levelBack, "Experience", {0.6f, 0.5f}, {740, 34}, Engine::Color(0.4f, 0.8f, 1, 1));
    Engine::ImageWidget& stageBack = Image(top, "StageBack", {0.5f, 0.3f}, {1000, 84}, kPanel, "rounded");
    stageText = &Text(stageBack, "Stage", {0, 0.5f}, {250, 60}, 32, {}, {20, 0});
    stageFill = &Bar(stageBack, "StageProgress", {0.5f, 0.5f}, {320, 26}, Engine::Color(1, 0.55f, 0.25f, 1));
    Image(stageBack, "KillIcon", {0.73f, 0.5f}, {44, 44}, Engine::Color(0.95f, 0.95f, 0.95f, 1), "skull");
    killText = &Text(stageBack, "Kills", {0.78f, 0.5f}, {150, 60}, 34, {}, {60, 0});
    killText->align = Engine::TextAlign::Left;
    killTargetText = &Text(stageBack, "KillTarget", {0.95f, 0.5f}, {80, 60}, 26);
    killTargetText->active = false;
    scoreText = &Text(layer, "Score", {0.5f, 1}, {400, 60}, 40, "0", {0, -270});

    // The sections strip under the top bar.
    auto& strip = layer.Add<Engine::LayoutWidget>("Sections", Engine::LayoutMode::Horizontal);
    strip.Place({0.5f, 1}, {520, 60}, {0, -330});
    strip.spacing = 18;
    strip.crossAlign = 0.5f;
    strip.fitContent = true;
    sectionsProgression.container = &strip;

    // Left: health points, then the buffs.
    auto& hearts = layer.Add<Engine::LayoutWidget>("Health", Engine::LayoutMode::Horizontal);
    hearts.Place({0, 1}, {760, 60}, {24, -400}, Engine::Vector2{0, 1});
    hearts.crossAlign = 0.5f;
    healthBar.horizontalCont = &hearts;
    auto& buffs = layer.Add<Engine::LayoutWidget>("Buffs", Engine::LayoutMode::Vertical);
    buffs.Place({0, 1}, {300, 400}, {24, -480}, Engine::Vector2{0, 1});
    buffs.spacing = 8;
    buffsList.slotsContainer = &buffs;
    buffsList.popLayer = &HudWidgets::Layer(layer, "BuffPops");
    buffsList.popLayer->blocksRaycasts = false;

    // Stage messages.
    Engine::ImageWidget& clear = Image(layer, "MessageTransitionClear", {0.5f, 0.62f}, {860, 150},
                                       Engine::Color(0.1f, 0.4f, 0.2f, 0.85f), "rounded");
    Text(clear, "Text", {0.5f, 0.5f}, {820, 130}, 58, Localize("hud_stage_clear"));
    clearMessage = &clear;
    Engine::ImageWidget& next = Image(layer, "MessageTransitionNext", {0.5f, 0.62f}, {860, 150},
                                      Engine::Color(0.15f, 0.25f, 0.5f, 0.85f), "rounded");
    Text(next, "Text", {0.5f, 0.5f}, {820, 130}, 58, Localize("hud_next_section"));
    nextMessage = &next;
    Engine::ImageWidget& tuto =
        Image(layer, "TutoMove", {0.5f, 0.3f}, {760, 110}, Engine::Color(0, 0, 0, 0.55f), "rounded");
    Text(tuto, "Text", {0.5f, 0.5f}, {740, 100}, 46, Localize("hud_tuto_move"));
    tutoMove = &tuto;

    // Arrows to the boss and to the way on.
    Engine::Widget& arrows = HudWidgets::Layer(layer, "Arrows");
    arrows.blocksRaycasts = false;
    struct ArrowLook {
        UITargetArrow* arrow;
        const char* name;
        Engine::Color color;
        const char* icon;
    };
    for (const ArrowLook& a :
         {ArrowLook{&bossArrow, "BossArrow", Engine::Color(1, 0.3f, 0.25f, 1), "skull"},
          ArrowLook{&transitionArrow, "TransitionArrow", Engine::Color(0.4f, 1, 0.5f, 1), "star"}}) {
        Engine::ImageWidget& arrow = Image(arrows, a.name, {0.5f, 0.5f}, {90, 90}, a.color, "arrow");
        a.arrow->visual = &arrow;
        a.arrow->thumbnail =
            &Image(arrow, "Thumbnail", {0.5f, 0.4f}, {44, 44}, Engine::Color::White(), a.icon);
        arrow.active = false;
    }
    transitionArrow.onlyOffscreen = false;
    bossArrow.onlyOffscreen = true;

    // The joystick, drawn under the finger.
    Engine::Widget& stickLayer = HudWidgets::Layer(layer, "JoystickLayer");
    stickLayer.blocksRaycasts = false;
    Engine::ImageWidget& base =
        Image(stickLayer, "Joystick", {0.5f, 0.5f}, {220, 220}, Engine::Color(1, 1, 1, 0.18f), "circle");
    Engine::ImageWidget& fx =
        Image(base, "Direction", {0.5f, 0.5f}, {260, 260}, Engine::Color(1, 1, 1, 0.25f), "ring");
    Engine::ImageWidget& tip =
        Image(base, "Tip", {0.5f, 0.5f}, {90, 90}, Engine::Color(1, 1, 1, 0.6f), "circle");
    joystickRoot = &stickLayer;
    stickLayer.active = false;
    if (VirtualJoystick* stick = virtualJoystick.Get()) stick->Bind(&c, &base, &tip, &fx);

    specialAttack.Build(layer);
    RefreshTexts();
}

} // namespace Wavecity
