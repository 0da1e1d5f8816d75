#pragma once
// The in-run interface: score, the character's level and experience, the kills of the current stage
// and the stage number, running buffs, health, arrows to the boss and to the open way on, the
// stage-clear messages, the special attack's button and the joystick. It also schedules what
// interrupts play: the level-up panel when a level-up is due (after a short delay, once nothing else
// is showing), the item chest and the chest room, each waiting for CanShowNewPopup().
#include "engine/input/InputState.h"
#include "engine/math/Vector.h"
#include "engine/scene/Fields.h"
#include "engine/scene/Routine.h"
#include "toolkit/menus/UIIncrementableCounter.h"
#include "toolkit/menus/UIIncrementableGauge.h"
#include "toolkit/menus/UIMenuBase.h"
#include "ui/hud/UIBossBar.h"
#include "ui/hud/UIBuffList.h"
#include "ui/hud/UIDamageNumbers.h"
#include "ui/hud/UIHealthBar.h"
#include "ui/hud/UILevelSectionsProgression.h"
#include "ui/hud/UISpecialAttackButton.h"
#include "ui/hud/UITargetArrow.h"

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace Engine {
class Camera;
class Canvas;
class ImageWidget;
class TextWidget;
class Widget;
} // namespace Engine

namespace Wavecity {

class AI;
class CoreController;
class InputController;
class Pickup;
class Player;
class UILevelUp;
class VirtualJoystick;

class UICoreGame : public Toolkit::UIMenuBase {
    WAVECITY_COMPONENT(UICoreGame)
public:
    // ---- tuning
    // Localization key of the stage text, formatted with (stage number, stage count).
    std::string stageProgressionFormat = "stage_progression";
    // Any experience shows at least this much of the gauge, a full level at most 1 minus it.
    float offsetLevelProgressionGauge = 0.2f;
    bool showLevelUp = true;
    // Unscaled seconds between a due level-up and its panel.
    float levelUpDelay = 0.6f;
    // Game seconds between a stage's completion and its message.
    float stageClearDelay = 0.1f;

    // ---- state
    // Unscaled time when a level-up panel became due; -1 when none.
    float levelUpTime = -1;
    int32_t pendingChestCount = 0;
    bool pendingChestRoom = false;
    Engine::ComponentHandle<CoreController> core;
    // The level-up panel; the item chest and the chest room when the game has them.
    Engine::ComponentHandle<UILevelUp> itemShop;
    Engine::ComponentHandle<Toolkit::UIMenuBase> chestPopup;
    Engine::ComponentHandle<Toolkit::UIMenuBase> chestRoom;
    // Whether the chest room is due now (the meta game's rule); never without one.
    std::function<bool()> chestRoomShouldDisplay;
    // The joystick setting: the stick shows while on. Read at each show; OnJoystickSettingChanged
    // follows a change.
    std::function<bool()> joystickEnabled;
    // The shake setting: off stops the camera's shake and turns hit flashes down to
    // `reducedFlashScale`. Absent: on.
    std::function<bool()> screenShakeEnabled;
    float reducedFlashScale = 0.35f;
    Engine::ComponentHandle<Player> currentPlayer;
    Engine::ComponentHandle<VirtualJoystick> virtualJoystick;

    // The counters and gauges, components of objects of the interface's template (made with their
    // defaults on a new child when the template has none).
    Engine::ComponentHandle<Toolkit::UIIncrementableCounter> score, levelKill, level;
    Engine::ComponentHandle<Toolkit::UIIncrementableGauge> progressionGauge, progressionGaugeStage;

    // ---- what is on screen (inspected by tests and the debug panel)
    UITargetArrow bossArrow, transitionArrow;
    UIHealthBar healthBar;
    UIBuffList buffsList;
    UISpecialAttackButton specialAttack;
    UILevelSectionsProgression sectionsProgression;
    UIDamageNumbers damageNumbers;
    UIBossBar bossBar;
    std::string stageProgressionText;
    std::string killCountFormat = "{0}/";
    // The stage animator's "Complete".
    bool stageComplete = false;
    bool messageTransitionClearShown = false;
    bool messageTransitionNextShown = false;
    bool stageFadeShown = false;
    bool tutoMoveShown = false;
    // The localization key of the tutorial's instruction showing now, for the device in use; empty
    // outside the tutorial.
    std::string tutorialInstructionKey;
    bool joystickShown = false;

    // ---- operations
    // Once, when the interface is put together: listens to the run.
    virtual void OnSetup();
    // The start of a run (see the class comment).
    void Show() override;
    void Hide() override;
    bool CanShowNewPopup() const;
    bool IsLevelUpShowing() const;
    void OnJoystickSettingChanged(bool enabled);

    void OnScore();
    void OnSpawnAi(AI* ai);
    void OnKill();
    void OnStartStage();
    void OnCompleteStage();
    void OnSectionCompleted();
    void OnSectionChanged();
    void OnCatchPickup(Pickup& p);
    void OnWin();

    // The widget names this menu's layout must bind.
    static std::span<const std::string_view> RequiredBindings();
    // Builds the authored layout under `parent` (a full-screen layer the interface owns) on `canvas`
    // and takes its pieces by their binding names.
    void BindWidgets(Engine::Canvas& canvas, Engine::Widget& parent);
    Engine::Widget* Layer() const { return widget; }
    // The experience gauge's target for `xp` of `requirement` with margin `g`.
    static float ExperienceFill(int32_t xp, int32_t requirement, float g);

    void VisitFields(Engine::FieldVisitor& v) override;

protected:
    void Awake() override;
    void Update() override;
    void LateUpdate() override;

private:
    CoreController* Core() const;
    Player* PlayerOf() const;
    void ListenToPlayer(Player* player);
    void ShowKillCount();
    void RefreshStageText();
    void RefreshTexts();
    void UpdateLevelUp();
    void UpdateChests();
    void UpdateTutorialInstruction();
    // The device the player last used, which words the instructions.
    static Engine::InputDevice PlayerDevice();
    void ApplyEffectSettings();
    void ResumeFrozenSectionChange();
    void EnsureCounters();
    void PointTransitionArrowToZone();
    const Engine::Camera* RunCamera() const;
    Engine::Routine StageCompletedRoutine();
    Engine::Routine SectionCompletedRoutine();
    Engine::Routine WaitForInterstitial();

    bool setUp = false;
    Engine::Lifetime playerSubscriptions;
    Engine::ComponentHandle<Player> listenedPlayer;
    Engine::RoutineHandle stageRoutine;
    Engine::Canvas* canvas = nullptr;
    Engine::TextWidget* scoreText = nullptr;
    Engine::TextWidget* levelText = nullptr;
    Engine::TextWidget* killText = nullptr;
    Engine::TextWidget* killTargetText = nullptr;
    Engine::TextWidget* stageText = nullptr;
    Engine::ImageWidget* xpFill = nullptr;
    Engine::ImageWidget* stageFill = nullptr;
    Engine::Widget* clearMessage = nullptr;
    Engine::Widget* nextMessage = nullptr;
    Engine::Widget* stageFade = nullptr;
    Engine::Widget* tutoMove = nullptr;
    Engine::TextWidget* tutoMoveText = nullptr;
    Engine::Widget* tutorialLine = nullptr;
    Engine::TextWidget* tutorialText = nullptr;
    Engine::Widget* joystickRoot = nullptr;
};

} // namespace Wavecity
