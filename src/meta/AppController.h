#pragma once
// Joins the meta game to the run. The game is either in the menu state (entered by Quit: the level
// chosen for play is pre-warmed behind the menu) or in a run (entered by Go: the run is equipped with
// the player's choices, built, and started). It stores what each run won: the coins and city coins as
// they are caught, the best score, and the worlds unlocked. It owns the player's level (the highest
// unlocked level) and the level chosen for play.
//
// With a meta definition it owns the meta controllers (what the player owns, chooses and upgrades)
// and equips each run with them; without one, the special attack configured below stands in. Worlds
// open by completing cities (ICityWorlds); with no cities set (or their feature off), winning the
// highest unlocked world unlocks the next.
#include "engine/core/Event.h"
#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"
#include "engine/scene/SceneEvent.h"
#include "meta/CityWorlds.h"
#include "meta/leaderboard/LeaderboardController.h"
#include "meta/rewards/WorldRewardsController.h"
#include "stats/PendingBuffData.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Wavecity {

class AppInventoryController;
class ChestRoomController;
struct LeaderBoardDef;
class CoreController;
class IdleController;
class ItemDef;
class ICityWorlds;
struct LevelDef;
class MetaControllers;
class MetaDef;
class NotificationSystem;
struct NotificationReminder;
class SavedDataController;
class SpecialAttackDef;

class AppController : public Engine::Component {
    WAVECITY_COMPONENT(AppController)
public:
    AppController();
    ~AppController() override;
    Engine::ComponentHandle<CoreController> coreGame;
    Engine::ComponentHandle<SavedDataController> savedDataController;
    Engine::ComponentHandle<AppInventoryController> appInventoryController;
    // The special attack every run is given when there is no meta definition to choose from.
    Engine::AssetRef<SpecialAttackDef> specialAttack;
    // What the player can own, choose and upgrade.
    Engine::AssetRef<MetaDef> metaDef;
    Engine::ComponentHandle<NotificationSystem> notificationSystem;
    // The chest room and idle income, set up when this controller wakes (both optional).
    Engine::ComponentHandle<ChestRoomController> chestRoomController;
    Engine::ComponentHandle<IdleController> idleController;
    // The reminders scheduled when the player leaves, in order, and the level from which the
    // permission to send them is asked.
    std::vector<Engine::AssetRef<NotificationReminder>> notificationReminders;
    int64_t askNotificationPermissionMinLevel = 1;
    // The meta item whose upgrade asks for the permission (with no meta items yet, the return to the
    // menu asks instead).
    std::string metaItemToAskNotifications;
    // The local leaderboard's tuning.
    Engine::AssetRef<LeaderBoardDef> leaderboard;

    // Each time the game returns to the menu state.
    Engine::SceneEvent<> onGameExited;
    // The player level changed through a reset.
    Engine::SceneEvent<> onLevelChanged;
    // After the results of a won run are stored.
    Engine::SceneEvent<> onLevelCleared;
    Engine::SceneEvent<> onBestScoreChanged;
    Engine::SceneEvent<> onCohortChanged;
    // A restart asked for, served on the next frame.
    bool needRestart = false;

    // The command line's choice for the next run only: the level it plays (over the saved playing
    // level) and its level seed. Both are forgotten once that run is built.
    std::optional<int64_t> nextRunLevel;
    std::optional<int32_t> nextRunSeed;

    // Buffs won in a run and carried to the next one (with a meta definition, the record the buffs'
    // owner handed the last run).
    std::shared_ptr<PendingBuffData> pendingBuffs = std::make_shared<PendingBuffData>();

    // The customizables and meta items; made on first use, null without a meta definition.
    MetaControllers* Meta();

    // ---- what the session played (not stored)
    int32_t runsStarted = 0;

    // The highest unlocked level: always a valid level index (a stored one beyond the last level is
    // capped and saved).
    int64_t GetPlayerLevel();
    bool LevelUnlocked(int64_t levelIdx);
    int32_t GetMaxLevelIdx() const;
    // The level the next run plays: the player level until one is chosen (then stored), unless the
    // command line chose one for it.
    int64_t GetPlayingLevel();
    // Chooses the level (clamped to the levels there are), saves, and re-enters the menu state.
    void SetPlayingLevel(int64_t level);
    int64_t GetBestScore() const;
    // The rewards along the worlds' cities; made on first use.
    WorldRewardsController& WorldRewards();
    // The playing world's definition; null before the run's definitions are there.
    const LevelDef* GetPlayingLevelDef();
    // How far the playing world's city is built, from the save (nothing without cities).
    CityProgress GetCurrentCityProgress();
    void Go();
    void Quit();
    void Restart();
    // The world progression from the cities: every completed city from the player level on opens
    // one more world, and every city below the player level counts as completed.
    void SynchronizeCityWorlds();
    // The cities that open the worlds; `owner` is the component whose life bounds theirs.
    void SetCityWorlds(Engine::Component* owner, ICityWorlds* worlds);
    // Asks once for the permission to send reminders, when the feature "Notifications" is on and the
    // run's level is high enough; `callback` (may be empty) follows the answer, or comes at once.
    void AskPermissionForNotificationIfNeeded(std::function<void()> callback = {});
    // After each meta item upgrade: the upgrade of `metaItemToAskNotifications` asks for reminders.
    void OnMetaItemUpdated(const ItemDef& item);
    // The platform sends the game to the background (true) or brings it back (false): reminders are
    // scheduled on leaving and all of them cleared on coming back, while "Notifications" is on.
    void OnApplicationPause(bool paused);
    // Back to a new player's data, saved, in the menu state.
    void ResetProgress();
    // Made on first use; none without a leaderboard definition.
    LeaderboardController* GetLeaderboardController();
    // The player leaves the game (the Quit button, or closing the window): a run under way is left
    // as going back to the menu leaves it, the record is written, and the reminders are scheduled as
    // on going to the background.
    void QuitApplication();

    void VisitFields(Engine::FieldVisitor& v) override;

protected:
    void Awake() override;
    void Start() override;
    void Update() override;

private:
    void Warmup();
    void SetupChestRoomAndIdle();
    void OnGameOver();
    void OnGameEnded();
    void RegisterBestScore();
    void UnlockNextWorld();
    SavedDataController& Saved() const;
    CoreController& Core() const;
    ICityWorlds* CityWorlds() const;
    // Each end of a run (a game over, a victory) is saved on the leaderboard at once; a run revived
    // after a game over adds only the kills made since, so no kill counts twice.
    void RecordLeaderboardRun();
    bool listening = false;
    std::unique_ptr<WorldRewardsController> worldRewards;
    Engine::ComponentHandle<Engine::Component> cityWorldsOwner;
    ICityWorlds* cityWorlds = nullptr;
    struct LeaderboardRun {
        int32_t killsRecorded = 0;
        std::optional<GameResult> first;
    } leaderboardRun;
    std::unique_ptr<LeaderboardController> leaderboardController;
    std::unique_ptr<MetaControllers> meta;
};

} // namespace Wavecity
