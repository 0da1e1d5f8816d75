/*
 * Moves the game between the menu state and runs, and writes what each run earned into the save.
 * Awake subscribes to the run's events and wires the optional controllers, then Start enters the
 * menu through Quit. Go equips, builds and starts a run, whose end comes back through OnGameOver
 * or OnGameEnded. The saved data behind Saved() is the state shared by nearly every step, so a
 * direct change to it has to be followed by SaveData. Quit and Warmup both read GetPlayingLevel,
 * so a level must be chosen before them.
 */
#include "meta/AppController.h"

#include "engine/core/Log.h"
#include "engine/platform/Clock.h"
#include "engine/scene/Scene.h"
#include "gamecore/CoreDef.h"
#include "gamecore/defs/ProgressionDef.h"
#include "meta/AppInventoryController.h"
#include "meta/CityWorlds.h"
#include "meta/NotificationReminder.h"
#include "meta/SavedDataController.h"
#include "meta/idle/IdleController.h"
#include "meta/items/MetaControllers.h"
#include "meta/items/MetaDef.h"
#include "meta/leaderboard/LeaderBoardDef.h"
#include "meta/leaderboard/LeaderboardController.h"
#include "meta/rewards/ChestRoomController.h"
#include "meta/rewards/WorldRewardUnlocks.h"
#include "meta/rewards/WorldRewardsController.h"
#include "player/Player.h"
#include "player/progress/ItemDef.h"
#include "publisher/MetaServices.h"
#include "publisher/NotificationSystem.h"
#include "run/CoreController.h"
#include "run/pickups/CoreCurrenciesController.h"
#include "toolkit/features/ABFeatures.h"
#include "toolkit/features/ABFeaturesController.h"
#include "toolkit/localization/LocalizationManager.h"
#include "weapons/SpecialAttackDef.h"

#include <algorithm>
#include <stdexcept>

namespace Wavecity {

// Defined here because the header only forward declares MetaControllers, and destroying the
// unique_ptr that holds it needs the complete type.
AppController::AppController() = default;
AppController::~AppController() = default;

// Visits references, settings and events under their member names; session state such as
// needRestart, nextRunLevel and pendingBuffs is left out.
void AppController::VisitFields(Engine::FieldVisitor& v) {
    v.Field("coreGame", coreGame);
    v.Field("savedDataController", savedDataController);
    v.Field("appInventoryController", appInventoryController);
    v.Field("specialAttack", specialAttack);
    v.Field("metaDef", metaDef);
    v.Field("notificationSystem", notificationSystem);
    v.Field("chestRoomController", chestRoomController);
    v.Field("idleController", idleController);
    v.Field("notificationReminders", notificationReminders);
    v.Field("askNotificationPermissionMinLevel", askNotificationPermissionMinLevel);
    v.Field("metaItemToAskNotifications", metaItemToAskNotifications);
    v.Field("leaderboard", leaderboard);
    v.Field("onGameExited", onGameExited);
    v.Field("onLevelChanged", onLevelChanged);
    v.Field("onLevelCleared", onLevelCleared);
    v.Field("onBestScoreChanged", onBestScoreChanged);
    v.Field("onCohortChanged", onCohortChanged);
}

// Resolves the handle at each call and throws when it is empty, so callers can chain on the result
// without a null test.
SavedDataController& AppController::Saved() const {
    SavedDataController* saved = savedDataController.Get();
    if (!saved) throw std::logic_error("AppController: no saved data controller is set");
    return *saved;
}

// Throws like Saved(). Paths that may run without a run controller test coreGame before calling
// this.
CoreController& AppController::Core() const {
    CoreController* core = coreGame.Get();
    if (!core) throw std::logic_error("AppController: no run controller is set");
    return *core;
}

// Without a run controller nothing below is set up and `listening` stays false, so a later call
// can still do the work; once it is true, a second call cannot subscribe twice.
void AppController::Awake() {
    CoreController* core = coreGame.Get();
    if (listening || !core) return;
    listening = true;
    core->onGameOver.Subscribe(this, &AppController::OnGameOver);
    core->onGameWon.Subscribe(this, &AppController::OnGameEnded);
    // A new run counts its kills for the leaderboard from zero.
    core->onGameStarted.Subscribe(this, [this] { leaderboardRun = {}; });
    // Every coin and city coin caught during a run is banked and saved at once.
    if (CoreCurrenciesController* currencies = core->Currencies()) {
        // The callbacks capture a copy of the handle and resolve it at each catch, so an inventory
        // that is gone by then is skipped.
        const Engine::ComponentHandle<AppInventoryController> inventory = appInventoryController;
        currencies->onWinCurrencies.Subscribe(this, [inventory](int32_t count, Engine::SceneObject* origin) {
            if (AppInventoryController* i = inventory.Get()) i->OnWinCurrency(count, origin);
        });
        currencies->onWinCityCurrencies.Subscribe(this,
                                                  [inventory](int32_t count, Engine::SceneObject* origin) {
                                                      if (AppInventoryController* i = inventory.Get())
                                                          i->OnWinCityCurrency(count, origin);
                                                  });
    }
    // Comes before Start enters the menu, so that a playing level not chosen yet is taken from the
    // player level the cities have already raised.
    SynchronizeCityWorlds();
    SetupChestRoomAndIdle();
    if (MetaControllers* m = Meta())
        m->Items().onItemUpdated.Subscribe(this, &AppController::OnMetaItemUpdated);
}

void AppController::Start() {
    Quit(); // the first frame is the menu state, the playing level pre-warmed
}

// A missing definition or inventory gives null without being remembered, so a later call tries
// again. ResetProgress destroys the object, so fetch it anew instead of keeping the pointer.
MetaControllers* AppController::Meta() {
    if (meta) return meta.get();
    const MetaDef* def = metaDef.Get();
    AppInventoryController* inventory = appInventoryController.Get();
    if (!def || !inventory) return nullptr;
    meta = MakeMetaControllers(Saved(), *inventory, *def, coreGame, GetScene());
    return meta.get();
}

void AppController::Update() {
    if (MetaControllers* m = Meta()) m->Items().UpdateFreeUpgrade(GetPlayerLevel());
    if (needRestart) {
        // Cleared first, so a restart requested while Quit or Go runs is kept for the next frame.
        needRestart = false;
        Quit();
        Go();
    }
}

// Not const, because reading may repair the save: with 5 levels a stored 7 is rewritten as 4,
// saved and returned, while a stored 4 is returned untouched.
int64_t AppController::GetPlayerLevel() {
    SavedDataInventory& inventory = Saved().GetSavedData().inventory;
    const int64_t level = inventory.GetCount(SavedDataTUType::LEVEL_IDX);
    const int64_t levels = int64_t(GetMaxLevelIdx()) + 1;
    if (level < levels) return level;
    inventory.SetCount(SavedDataTUType::LEVEL_IDX, levels - 1);
    Saved().SaveData();
    return levels - 1;
}

// The requested level is clamped as in GetPlayingLevel, so the level reported open is the one that
// will be played: with 5 levels a request for 99 opens index 4.
bool AppController::LevelUnlocked(int64_t levelIdx) {
    // The command line's level is open for its run, whatever the save holds: a tester plays the
    // world asked for.
    if (nextRunLevel && std::clamp<int64_t>(*nextRunLevel, 0, GetMaxLevelIdx()) == levelIdx) return true;
    // The player level itself counts as open: at player level 2, indexes 0, 1 and 2 are unlocked.
    return GetPlayerLevel() >= levelIdx;
}

// An index, not a count: 5 levels give 4, and no progression gives 0. Callers use it as the upper
// bound of std::clamp with 0 as the lower, so a progression must hold at least one level.
int32_t AppController::GetMaxLevelIdx() const {
    const CoreDef* def = Core().def.Get();
    const ProgressionDef* progression = def ? def->GetProgression() : nullptr;
    return progression ? int32_t(progression->levels.size()) - 1 : 0;
}

// A stored -1 means no level was chosen yet. The first call then fixes the current player level in
// the save, and later rises of the player level do not move it here. The command line's level is
// returned without touching the save.
int64_t AppController::GetPlayingLevel() {
    if (nextRunLevel) return std::clamp<int64_t>(*nextRunLevel, 0, GetMaxLevelIdx());
    SavedData& data = Saved().GetSavedData();
    if (data.playingLevel == -1) {
        data.playingLevel = GetPlayerLevel();
        Saved().SaveData();
    }
    return data.playingLevel;
}

void AppController::SetPlayingLevel(int64_t level) {
    // GetPlayingLevel prefers this override, so if it stayed set, Quit below would pre-warm it
    // instead of the level chosen here.
    nextRunLevel.reset();
    // The clamp only keeps the index inside the level list; whether the level is unlocked is for
    // the caller to ask. It is stored before Quit, which reads it back.
    Saved().GetSavedData().playingLevel = std::clamp<int64_t>(level, 0, GetMaxLevelIdx());
    Saved().SaveData();
    Quit();
}

void AppController::SetupChestRoomAndIdle() {
    if (ChestRoomController* chests = chestRoomController.Get()) {
        chests->Init(appInventoryController.Get(), chests->Def.Get());
        Core().chestRoomController = Engine::ComponentHandle<Engine::Component>(chests);
    }
    if (IdleController* idle = idleController.Get()) {
        idle->savedDataController = savedDataController;
        idle->appInventoryController = appInventoryController;
        const Engine::ComponentHandle<CoreController> core = coreGame;
        // Looks the player up at each call, so the idle controller gets the player of the moment,
        // or null when there is none.
        idle->playerObject = [core]() -> Engine::SceneObject* {
            const CoreController* c = core.Get();
            Player* player = c ? c->CurrentPlayer.Get() : nullptr;
            return player ? &player->Object() : nullptr;
        };
        // Goes through Meta() each time because ResetProgress replaces the meta controllers; a
        // captured pointer would dangle after that. Without them the items add 0.
        idle->itemsRewardsPerHour = [self = Engine::HandleOf(this)] {
            AppController* app = self.Get();
            MetaControllers* m = app ? app->Meta() : nullptr;
            return m ? m->Items().GetIdleRewards() : 0.0f;
        };
        // Last, once the references and both callbacks are in place.
        idle->InitIdle(idle->RewardsPerHourNow());
    }
}

// Unlike Meta(), a missing definition or inventory throws here, since the result is a reference.
WorldRewardsController& AppController::WorldRewards() {
    if (!worldRewards) {
        const CoreDef* def = Core().def.Get();
        AppInventoryController* inventory = appInventoryController.Get();
        if (!def || !inventory)
            throw std::logic_error(
                "AppController: world rewards need the run's definition and the inventory");
        worldRewards = std::make_unique<WorldRewardsController>(Saved(), *inventory, *def);
        // The member is set before this call, so code that asks this controller for WorldRewards()
        // while connecting gets the same object and does not build a second one.
        if (Meta()) ConnectWorldRewards(*worldRewards, *this);
    }
    return *worldRewards;
}

const LevelDef* AppController::GetPlayingLevelDef() {
    const CoreDef* def = coreGame ? Core().def.Get() : nullptr;
    const ProgressionDef* progression = def ? def->GetProgression() : nullptr;
    const int64_t playing = GetPlayingLevel();
    // A playing level read from the save is not clamped by GetPlayingLevel, so it is checked
    // against the list: with 5 levels a stored 5 gives null. The returned pointer points into the
    // progression's own list.
    if (!progression || playing < 0 || playing >= int64_t(progression->levels.size())) return nullptr;
    return &progression->levels[size_t(playing)];
}

CityProgress AppController::GetCurrentCityProgress() {
    ICityWorlds* cities = CityWorlds();
    const LevelDef* level = GetPlayingLevelDef();
    return cities && level ? cities->GetCityProgress(level->city) : CityProgress{};
}

int64_t AppController::GetBestScore() const {
    return Saved().GetSavedData().inventory.GetCount(SavedDataTUType::BEST_SCORE_DEFAULT);
}

// Warmup has to come first, as it equips the run and builds the level that Core().Go() starts. The
// count rises before the start, so whatever the start triggers already sees this run counted.
void AppController::Go() {
    Warmup();
    ++runsStarted;
    Core().Go();
}

// The level is pre-warmed before the event, so listeners find the menu's level selected. Start
// calls this too, so the event is also raised once before any run was played.
void AppController::Quit() {
    Core().PreWarm(GetPlayingLevel());
    onGameExited.Raise();
}

void AppController::OnMetaItemUpdated(const ItemDef& item) {
    // The idle rate follows the upgrade at once, so a return without a run in between earns it.
    if (IdleController* idle = idleController.Get()) idle->UpdateRewards(idle->RewardsPerHourNow());
    // An empty setting turns this question off; otherwise the item is matched by its asset name.
    if (!metaItemToAskNotifications.empty() && item.AssetName() == metaItemToAskNotifications)
        AskPermissionForNotificationIfNeeded();
}

namespace {
// Counts as off while there is no features controller, so then nothing is asked, scheduled or
// dismissed.
bool NotificationsOn() {
    Toolkit::ABFeaturesController* features = Toolkit::ABFeaturesController::Instance();
    return features && features->IsFeatureActive(Toolkit::ABFeatures::NOTIFICATIONS, true);
}
} // namespace

// Compares the level of the current run, not the player level: with the default minimum of 1, a
// run on level index 0 does not ask.
void AppController::AskPermissionForNotificationIfNeeded(std::function<void()> callback) {
    NotificationSystem* notifications = notificationSystem.Get();
    if (notifications && NotificationsOn() && !Saved().GetSavedData().hasAskedNotificationPermission &&
        Core().CurrentLevelIdx >= askNotificationPermissionMinLevel) {
        const Engine::ComponentHandle<AppController> self = Engine::HandleOf(this);
        // The answer may arrive after this controller is gone, hence the handle; the callback
        // still runs then. The flag is stored whatever the answer, so a refusal is not followed by
        // another question.
        notifications->AskForPermissionAsync([self, callback](bool) {
            if (AppController* app = self.Get()) {
                app->Saved().GetSavedData().hasAskedNotificationPermission = true;
                app->Saved().SaveData();
            }
            if (callback) callback();
        });
        return;
    }
    if (callback) callback();
}

void AppController::OnApplicationPause(bool paused) {
    // Told before the notification checks, so idle income follows the pause even when reminders
    // are off.
    if (IdleController* idle = idleController.Get()) idle->OnApplicationPause(paused);
    NotificationSystem* notifications = notificationSystem.Get();
    if (!notifications || !NotificationsOn()) return;
    if (!paused) {
        notifications->DismissAllNotifications();
        return;
    }
    const SavedData& data = Saved().GetSavedData();
    // The flag records that the player was asked, not that the answer was yes.
    if (!data.hasAskedNotificationPermission) return;
    const Toolkit::LocalizationManager* texts = Toolkit::LocalizationManager::Instance();
    auto localize = [texts](const std::string& key) {
        // Without a localization manager the key itself is shown between hash signs: "title"
        // becomes "#title#".
        return texts ? texts->Localize(key) : "#" + key + "#";
    };
    // Read once, so all reminders of this pause count their delay from the same moment; a delay of
    // 3600 falls due one hour after it.
    const int64_t now = Engine::Platform::Clock().UtcNowTicks();
    for (const auto& ref : notificationReminders) {
        const NotificationReminder* reminder = ref.Get();
        if (!reminder) continue;
        if (!reminder->requiredMetaItem.empty()) {
            const auto& items = data.metaItems.items;
            auto it = std::find_if(items.begin(), items.end(), [&](const MetaItemSavedData& item) {
                return item.id == reminder->requiredMetaItem;
            });
            // A reminder tied to a meta item is skipped unless the save lists that item at level 1
            // or higher.
            if (it == items.end() || it->level <= 0) continue;
        }
        notifications->SendNotification(
            localize(reminder->titleKey), localize(reminder->bodyKey),
            now + Engine::SecondsToTicks(reminder->delayInSecondsToShowNotification), std::nullopt, false, {},
            reminder->smallIcon);
    }
}

void AppController::QuitApplication() {
    CoreController& core = Core();
    // The states are compared by address with the run controller's own state objects. In either of
    // these two the game counts as already in the menu, and Quit would only pre-warm again and
    // raise onGameExited once more.
    const bool inMenu = core.CurrentState() == &core.GS_PRE_WARMUP || core.CurrentState() == &core.GS_WARMUP;
    if (!inMenu) Quit();
    Saved().SaveData();
    // Takes the same path as going to the background, so the idle controller is told as well,
    // after the save is written.
    OnApplicationPause(true);
}

// Acts at once, within the caller's frame; setting needRestart does the same from the next Update.
void AppController::Restart() {
    Quit();
    Go();
}

// The data is reset first so that every later step reads the new player's values, and Quit comes
// last so the menu pre-warms the new player's level. The pending buffs are overwritten in place,
// so another holder of the shared record sees them emptied too.
void AppController::ResetProgress() {
    Saved().ResetData();
    leaderboardRun = {};
    // Only an existing leaderboard controller is cleared; none is made just for this.
    if (leaderboardController) leaderboardController->ClearLastResult();
    *pendingBuffs = PendingBuffData{};
    // A new player's idle time starts now; the rate comes back with the next run.
    if (IdleController* idle = idleController.Get()) idle->InitIdle(0);
    meta.reset(); // what was won last and the free offers belong to the old player
    onLevelChanged.Raise();
    Quit();
}

// Synchronizes right away, because the cities may be set after Awake has already run its own pass
// without them.
void AppController::SetCityWorlds(Engine::Component* owner, ICityWorlds* worlds) {
    cityWorldsOwner = Engine::HandleOf(owner);
    cityWorlds = worlds;
    SynchronizeCityWorlds();
}

ICityWorlds* AppController::CityWorlds() const {
    // The owner is tested before the raw pointer is used, since the worlds may die with it. Null
    // also stands for cities that do not decide the worlds, so callers have one test for both; ask
    // again each time instead of keeping the pointer.
    return cityWorldsOwner.Get() && cityWorlds->CitiesDecideWorlds() ? cityWorlds : nullptr;
}

// Walks the levels in order while the player level rises under it. With cities A, B, C and player
// level 0, A and B completed: index 0 raises it to 1, index 1 raises it to 2, and C at index 2 is
// neither completed nor below 2, so the result is 2.
void AppController::SynchronizeCityWorlds() {
    ICityWorlds* cities = CityWorlds();
    const CoreDef* def = coreGame ? Core().def.Get() : nullptr;
    const ProgressionDef* progression = def ? def->GetProgression() : nullptr;
    if (!cities || !progression) return;
    int64_t playerLevel = GetPlayerLevel();
    const int64_t before = playerLevel;
    for (size_t i = 0; i < progression->levels.size(); ++i) {
        const std::string& city = progression->levels[i].city;
        // A level without a city opens nothing here and has nothing to complete.
        if (city.empty()) continue;
        if (cities->IsCityCompleted(city)) {
            if (int64_t(i) >= playerLevel) {
                Saved().GetSavedData().inventory.AddReward(SavedDataTUType::LEVEL_IDX, 1);
                // Read back instead of incremented, so the cap applies: with 3 levels, completing
                // the last city at player level 2 stores 3, which comes back as 2.
                playerLevel = GetPlayerLevel();
            }
        } else if (int64_t(i) < playerLevel) {
            // Brings the cities in line with worlds opened another way, such as by victories while
            // the cities did not decide the worlds.
            cities->CompleteCity(city, false);
        }
    }
    // Saved at once, so the world opened survives an end before the next save.
    if (playerLevel != before) {
        Saved().SaveData();
        Engine::Log::Info("World {} unlocked", playerLevel);
    }
}

void AppController::Warmup() {
    CoreController& core = Core();
    // The player's choices, before the level is built.
    MetaControllers* m = Meta();
    // The meta controllers equip the run and hand back the buff record it will use, which replaces
    // the one held here. The configured attack is used only without them.
    if (m)
        pendingBuffs = m->BeforeWarmup(core, GetPlayerLevel());
    else if (const SpecialAttackDef* attack = specialAttack.Get())
        core.SetSpecialAttack(attack);
    if (IdleController* idle = idleController.Get()) idle->UpdateRewards(idle->RewardsPerHourNow());
    // Read while the command line's level is still set; it is forgotten below.
    const int64_t level = GetPlayingLevel();
    if (nextRunSeed) {
        core.PreWarm(level); // selects the level; the seed then holds through the warm-up
        core.currentLevelSeed = *nextRunSeed;
    }
    core.Warmup(level, pendingBuffs);
    // The second half of the meta setup waits until the level has been built.
    if (m) m->AfterWarmup(core, GetPlayerLevel());
    // Cleared only now, so that GetPlayingLevel and LevelUnlocked still answer for the requested
    // level during the build. The next Quit then goes back to the saved playing level.
    nextRunLevel.reset();
    nextRunSeed.reset();
}

// The special weapons of the finished run are dropped and saved before anything else is stored.
void AppController::OnGameEnded() {
    WeaponsData& weapons = Saved().GetSavedData().weaponsData;
    weapons.special.clear();
    weapons.selectedSpecialWeaponIndex = 0;
    Saved().SaveData();
    // Where cities decide the worlds, a victory alone opens none. This comes before AfterVictory,
    // which is therefore given the player level after the unlock.
    if (!CityWorlds()) UnlockNextWorld();
    if (MetaControllers* m = Meta()) m->AfterVictory(GetPlayerLevel());
    RegisterBestScore();
    // UnlockNextWorld does not save, and RegisterBestScore saves only a new record, so this call
    // is what stores an unlocked world.
    Saved().SaveData();
    // Listeners run before this run is recorded on the leaderboard.
    onLevelCleared.Raise();
    RecordLeaderboardRun();
}

// Can run more than once in a run, since a revived run may end again. That is harmless to the
// results: the best score only rises, and the leaderboard takes only the kills added since the
// last end.
void AppController::OnGameOver() {
    WeaponsData& weapons = Saved().GetSavedData().weaponsData;
    weapons.special.clear();
    weapons.selectedSpecialWeaponIndex = 0;
    Saved().SaveData();
    RegisterBestScore();
    RecordLeaderboardRun();
}

// Stays null while no definition is set, and tries again at the next call.
LeaderboardController* AppController::GetLeaderboardController() {
    const LeaderBoardDef* def = leaderboard.Get();
    if (!leaderboardController && def)
        leaderboardController = std::make_unique<LeaderboardController>(Saved(), *def);
    return leaderboardController.get();
}

void AppController::RecordLeaderboardRun() {
    LeaderboardController* board = GetLeaderboardController();
    if (!board) return;
    const int32_t kills = Core().AiKilledLevel;
    // Only the difference is passed on: a run that ends at 30 kills adds 30, and if it is revived
    // and ends again at 45 it adds 15.
    board->OnFinishedGame(kills - leaderboardRun.killsRecorded);
    // A revived run that ends again climbs on from where its first end left it, and the screen
    // shows the whole run's climb.
    if (leaderboardRun.first && board->LastGameResult) {
        board->LastGameResult->prevRank = leaderboardRun.first->prevRank;
        board->LastGameResult->prevScore = leaderboardRun.first->prevScore;
    } else {
        // Keeps a copy of the first end's result; its previous rank and score are put into the
        // results of later ends of the same run.
        leaderboardRun.first = board->LastGameResult;
    }
    leaderboardRun.killsRecorded = kills;
}

// Only the highest unlocked world counts: at player level 2, winning level 2 opens 3, while
// replaying level 1 changes nothing. Winning the last world opens nothing. The caller saves.
void AppController::UnlockNextWorld() {
    const int64_t playerLevel = GetPlayerLevel();
    if (Core().CurrentLevelIdx != playerLevel || playerLevel >= GetMaxLevelIdx()) return;
    Saved().GetSavedData().inventory.AddReward(SavedDataTUType::LEVEL_IDX, 1);
    Engine::Log::Info("World {} unlocked", playerLevel + 1);
}

void AppController::RegisterBestScore() {
    const int64_t score = Core().Score;
    // An equal score is no new record, so it neither saves nor raises the event.
    if (GetBestScore() >= score) return;
    Saved().GetSavedData().inventory.SetCount(SavedDataTUType::BEST_SCORE_DEFAULT, score);
    Saved().SaveData();
    // Raised after storing, so a listener that calls GetBestScore reads the new value.
    onBestScoreChanged.Raise();
}

} // namespace Wavecity
