#include "app/GameHost.h"

#include "app/DataCheckRun.h"
#include "app/GameTypes.h"
#include "app/StressRun.h"
#include "app/Summary.h"
#include "city/CitySummary.h"
#include "engine/app/AppRunner.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/assets/Instantiate.h"
#include "engine/audio/NullAudio.h"
#include "engine/core/Log.h"
#include "engine/input/ScriptedPresses.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/platform/DataFolder.h"
#include "engine/render/RenderComponents.h"
#include "engine/scene/MethodRegistry.h"
#include "engine/scene/Scene.h"
#include "engine/sdl/SdlAppPlatform.h"
#include "gamecore/CoreDef.h"
#include "gamecore/InputController.h"
#include "gamecore/RunFeatures.h"
#include "meta/AppController.h"
#include "meta/AppInventoryController.h"
#include "meta/AppSettings.h"
#include "meta/SavedDataController.h"
#include "meta/idle/IdleController.h"
#include "meta/items/MetaControllers.h"
#include "meta/leaderboard/LeaderboardController.h"
#include "meta/rewards/ChestRoomController.h"
#include "player/Player.h"
#include "player/progress/ItemsController.h"
#include "player/progress/PlayerLevelHandler.h"
#include "publisher/AnalyticsController.h"
#include "publisher/LoadingController.h"
#include "publisher/MetaServices.h"
#include "publisher/NotificationSystem.h"
#include "publisher/PerformanceManager.h"
#include "publisher/PublisherSceneBuilder.h"
#include "run/CoreController.h"
#include "run/GameSceneBuilder.h"
#include "run/RunCounts.h"
#include "stats/BuffDef.h"
#include "toolkit/audio/AudioManager.h"
#include "toolkit/audio/VibrationManager.h"
#include "toolkit/features/ABFeatures.h"
#include "toolkit/features/ABFeaturesController.h"
#include "toolkit/features/ABFeaturesDef.h"
#include "toolkit/features/RemoteFeatures.h"
#include "toolkit/localization/LocaleDef.h"
#include "toolkit/localization/LocalizationManager.h"
#include "toolkit/pooling/PrefabPoolSpawner.h"
#include "toolkit/random/EngineRandom.h"
#include "ui/autoplay/Autoplay.h"
#include "ui/city/CityAutoplay.h"
#include "ui/city/CityScreen.h"
#include "ui/city/UICity.h"
#include "ui/hud/Hud.h"
#include "ui/hud/HudWidgets.h"
#include "ui/hud/RunFlowController.h"
#include "ui/hud/UICoreGame.h"
#include "ui/levelup/UILevelUp.h"
#include "ui/menu/CampaignAutoplay.h"
#include "ui/menu/UIInterimMenu.h"
#include "ui/pause/PauseWiring.h"
#include "ui/pause/UIPausePanel.h"
#include "ui/screens/MenuScreens.h"
#include "ui/screens/UIMainMenu.h"
#include "ui/screens/UIRootController.h"
#include "ui/sound/GameSounds.h"
#include "weapons/SpecialAttackDef.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <unistd.h>

namespace App {

namespace {

// A headless run with no limit given stops after this much simulated time; a stress run sooner.
constexpr double kDefaultHeadlessSeconds = 600;
constexpr double kDefaultStressSeconds = 60;

// The loop's settings from the flags. A headless run with no limit given stops after
// kDefaultHeadlessSeconds of simulated time (set once the runner knows whether it is headless); a
// window runs until it is closed.
Engine::AppRunSettings RunSettings(const Options& o, const std::filesystem::path& dataDir) {
    Engine::AppRunSettings s;
    s.headless = o.headless;
    s.fixedDelta = o.frameDelta;
    if (o.frames) s.maxFrames = static_cast<uint64_t>(*o.frames);
    s.maxSeconds = o.seconds;
    s.screenshot = o.screenshot;
    s.screenshotFrame = o.screenshotFrame;
    s.window.fullscreen = o.fullscreen;
    s.window.width = o.windowWidth;
    s.window.height = o.windowHeight;
    s.window.iconFile = (dataDir / "icons" / "wavecity.png").string();
    s.dataDir = dataDir;
    return s;
}

bool CheckDataAtStart(Engine::AssetDatabase& assets, const std::filesystem::path& dataDir) {
    size_t errors = 0;
    for (const Engine::DataProblem& p : CheckGameData(assets, dataDir)) {
        if (!p.isError) {
            Engine::Log::Warning("{}", p.Message());
            continue;
        }
        if (errors++ == 0) std::fprintf(stderr, "wavecity: cannot load the game data:\n");
        std::fprintf(stderr, "  %s\n", p.Message().c_str());
    }
    return errors == 0;
}

bool WriteSummary(const std::string& path, const nlohmann::json& summary) {
    std::ofstream out(path, std::ios::trunc);
    out << summary.dump(2) << '\n';
    out.flush();
    if (!out) {
        Engine::Log::Error("cannot write the summary to {}", path);
        return false;
    }
    return true;
}

} // namespace

// Until the meta game decides which in-run items a player has unlocked, every authored item that can
// be offered (a weight above 0) is in each character's level-up pool.
// --press NAME@FRAME: each press reaches the input model at its frame, as a player's would.
void FeedScriptedPresses(Engine::AppRunner& runner, const std::vector<std::string>& texts) {
    auto presses = std::make_shared<Engine::ScriptedPresses>();
    for (const std::string& text : texts)
        if (auto press = Engine::ParseScriptedPress(text)) presses->Add(*press);
    if (presses->Empty()) return;
    runner.beforeTick = [&runner, presses](float) { presses->Feed(runner.Input(), runner.Frames() + 2); };
}

void OfferAllItems(Wavecity::CoreController& core, Engine::AssetDatabase& assets) {
    Wavecity::ItemList items;
    std::vector<std::filesystem::path> files;
    const std::filesystem::path folder = assets.DataDir() / "defs/items";
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        if (it->path().extension() == ".json") files.push_back(it->path());
    // No items is a poorer run, not a broken one: the game goes on without level-up offers.
    if (error)
        Engine::Log::Warning("{}: cannot list the items ({}); none are offered", folder.generic_string(),
                             error.message());
    std::sort(files.begin(), files.end()); // a fixed order: offers are drawn from it
    for (const auto& file : files) {
        const auto& item = assets.Get<Wavecity::ItemDef>("items/" + file.stem().string());
        if (item.baseWeight > 0) items.push_back(&item);
    }
    auto pool = std::make_shared<const Wavecity::ItemList>(std::move(items));
    core.onWarmup.Subscribe(&core, [&core, pool] {
        if (Wavecity::Player* player = core.CurrentPlayer.Get())
            if (Wavecity::ItemsController* itemsController = player->Items())
                itemsController->SetUnlockedItems(pool);
    });
}

// Until the meta game keeps a buff collection: with the collection switched on, every authored buff
// may drop in every run and buffs still running at a run's end go on in the next one; switched off,
// each run starts with an empty record, as the meta game's buff controller hands out then.
void EquipRunBuffs(Wavecity::CoreController& core, Engine::AssetDatabase& assets) {
    std::vector<const Wavecity::BuffDef*> authored;
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(assets.DataDir() / "defs/buffs"))
        if (entry.path().extension() == ".json") files.push_back(entry.path());
    std::sort(files.begin(), files.end()); // a fixed order: drops are drawn from it
    for (const auto& file : files)
        authored.push_back(&assets.Get<Wavecity::BuffDef>("buffs/" + file.stem().string()));
    core.onBuffRecordReceived.Subscribe(&core, [authored](Wavecity::PendingBuffData& record) {
        if (Wavecity::RunFeatures::IsActive(Wavecity::RunFeatures::BuffsCollection)) {
            // The meta game hands the buffs the player has reached; a run without it drops them all.
            if (record.availableBuffs.empty()) record.availableBuffs = authored;
        } else
            record = {};
    });
}

// The run's moments reach the analytics: its start and end, the character's level-ups and the
// level-up panel's offers and choices.
void ConnectAnalytics(Wavecity::AnalyticsController& analytics, const Wavecity::HudObjects& hud) {
    Wavecity::CoreController& core = *hud.core.Get();
    const Engine::ComponentHandle<Wavecity::AnalyticsController> target = Engine::HandleOf(&analytics);
    auto characterLevel = [&core] {
        const Wavecity::Player* player = core.CurrentPlayer.Get();
        const Wavecity::PlayerLevelHandler* levels = player ? player->levelHandler.Get() : nullptr;
        return levels ? levels->CurrentLevelIdx : 0;
    };
    core.onGameStarted.Subscribe(&analytics, [&core, target] {
        if (Wavecity::AnalyticsController* a = target.Get()) a->OnRunStarted(int32_t(core.CurrentLevelIdx));
    });
    core.onGameWon.Subscribe(&analytics, [&core, target, characterLevel] {
        if (Wavecity::AnalyticsController* a = target.Get())
            a->OnRunWon(core.AiKilledLevel, characterLevel());
    });
    core.onGameOver.Subscribe(&analytics, [&core, target, characterLevel] {
        if (Wavecity::AnalyticsController* a = target.Get())
            a->OnRunLost(core.AiKilledLevel, characterLevel());
    });
    // Each run's character is a new one: follow its level-ups from the warm-up on.
    core.onWarmup.Subscribe(&analytics, [&core, target, characterLevel] {
        Wavecity::Player* player = core.CurrentPlayer.Get();
        if (Wavecity::PlayerLevelHandler* levels = player ? player->levelHandler.Get() : nullptr)
            levels->onLevelUp.Subscribe(player, [target, characterLevel] {
                if (Wavecity::AnalyticsController* a = target.Get()) a->OnCharacterLevelUp(characterLevel());
            });
    });
    if (Wavecity::UILevelUp* panel = hud.levelUp.Get()) {
        panel->onShowItem.Subscribe(&analytics, [target](const Wavecity::ItemDef& item) {
            if (Wavecity::AnalyticsController* a = target.Get()) a->OnItemShown(item.AssetName());
        });
        panel->onTakeItem.Subscribe(&analytics, [target](const Wavecity::ItemDef& item) {
            if (Wavecity::AnalyticsController* a = target.Get()) a->OnItemTaken(item.AssetName());
        });
    }
}

// Sound and haptics through the drivers of the runner: sound starts as the feature switch says
// until the player's settings keep their own choice.
void AddAudio(Engine::SceneObject& managers, Engine::AppRunner& runner,
              const std::filesystem::path& dataDir) {
    runner.Audio().LoadClipFolder(dataDir / "audio");
    auto* audio = managers.AddComponent<Toolkit::AudioManager>();
    audio->mixer = &runner.Audio();
    const bool on = Wavecity::RunFeatures::IsActive(Toolkit::ABFeatures::SOUNDS_DEFAULT_ON);
    audio->Setup(on, on, on);
    Toolkit::VibrationManager::SetHaptics(&runner.Haptics());
}

// The saved window mode, now and at each change; a --fullscreen start keeps its screen until the
// player picks a mode.
void ApplyWindowMode(Wavecity::AppSettings& settings, Engine::IWindow& window, bool fullscreenFlag) {
    const Engine::ComponentHandle<Wavecity::AppSettings> handle = Engine::HandleOf(&settings);
    auto apply = [handle, &window] {
        const Wavecity::AppSettings* s = handle.Get();
        if (auto mode = s ? Engine::WindowModeNamed(s->WindowMode()) : std::nullopt;
            mode && *mode != window.Mode())
            window.SetMode(*mode);
    };
    if (!fullscreenFlag) apply();
    settings.OnDisplaySettingsChanged.Subscribe(&settings, apply);
}

// Automatic quality from the desktop's levels: a window's frames step the renderer's preset, the
// frame rate and the physics step down when they stay slow; headless runs and scripted screenshots
// hold the best level with the scene's own step, so that their frames repeat.
void AddAutomaticQuality(Engine::SceneObject& managers, Engine::AssetDatabase& assets,
                         Engine::AppRunner& runner, const Options& o) {
    auto* quality = managers.AddComponent<Wavecity::PerformanceManager>();
    quality->def = assets.Ref<Wavecity::QualityLevelsDef>(kQualityLevelsDef);
    const bool repeatable = runner.IsHeadless() || !o.screenshot.empty();
    quality->applyTimeStep = !repeatable;
    quality->applyToPlatform = [&runner](const Wavecity::QualityLevel& level) {
        runner.Renderer().SetQuality(level.engineQuality);
        runner.SetTargetFrameRate(level.targetFramerate);
    };
}

// The run's measured span: from its start (or a revive) to its end.
void RecordRunsForQuality(Wavecity::CoreController& core) {
    auto start = [] {
        if (auto* quality = Wavecity::PerformanceManager::Instance()) quality->StartRecord();
    };
    auto stop = [] {
        if (auto* quality = Wavecity::PerformanceManager::Instance()) quality->StopRecord();
    };
    core.onGameStarted.Subscribe(&core, start);
    core.onRevive.Subscribe(&core, start);
    core.onGameWon.Subscribe(&core, stop);
    core.onGameOver.Subscribe(&core, stop);
}

// The game scene: feature switches (with the player's cohort and the remote settings), automatic
// quality, sound and haptics, localization, the publisher side, the run's objects, the interface, the
// analytics and, with --autoplay, the bot at the controls.
Wavecity::HudObjects BuildGameScene(Engine::Scene& scene, Engine::AssetDatabase& assets,
                                    Engine::AppRunner& runner, const Toolkit::ABFeaturesDef& features,
                                    const Toolkit::LocalesList& locales, const Options& o, int32_t seed,
                                    bool metaGame) {
    Engine::SceneObject* managers = scene.CreateObject("Managers", nullptr, false);
    auto* switches = managers->AddComponent<Toolkit::ABFeaturesController>();
    switches->def = Engine::AssetRef<Toolkit::ABFeaturesDef>(&features);
    auto* remote = managers->AddComponent<Toolkit::RemoteFeaturesOverride>();
    switches->featuresOverride = Engine::HandleOf(static_cast<Toolkit::FeaturesOverride*>(remote));
    managers->AddComponent<Toolkit::LocalizationManager>(&locales);
    AddAutomaticQuality(*managers, assets, runner, o);
    managers->SetActive(true);

    // The publisher kit knows the player's cohort (--cohort, else the remote settings') and the
    // remote settings; the feature switches ask it before anything asks them.
    Wavecity::LocalKitSettings kit =
        Wavecity::LocalKitSettings::Load(Wavecity::LocalKitSettings::DefaultFile(assets.DataDir()));
    kit.interactive = !runner.IsHeadless();
    if (!o.cohort.empty()) kit.cohort = o.cohort;
    const Wavecity::PublisherObjects publisher = Wavecity::BuildPublisherServices(scene, nullptr, kit, false);
    switches->cohortProvider = Engine::HandleOf(static_cast<Toolkit::IABCohortProvider*>(publisher.cohorts));
    Wavecity::ConnectRemoteFeatures(*remote, *publisher.kit);
    AddAudio(*managers, runner, assets.DataDir());

    scene.CreateObject("Interface");
    Wavecity::GameSceneBuilder::Build(scene, assets);

    Wavecity::HudOptions options;
    options.input = &runner.Input();
    options.debug = &runner.Debug();
    options.level = o.level;
    options.seed = seed;
    // With the meta game, runs start from its menu; without it (the load test), at once.
    options.autoStart = !metaGame;
    Wavecity::HudObjects hud = Wavecity::AddHud(scene, runner.UiCanvas(), &assets, options);
    // The stand-in kit draws its rewarded and interstitial screens over the game, so that an offer
    // taken in a window waits out its countdown (and fails when closed early) instead of paying at once.
    publisher.kit->SetCanvas(&runner.UiCanvas());
    OfferAllItems(*hud.core.Get(), assets);
    RecordRunsForQuality(*hud.core.Get());
    EquipRunBuffs(*hud.core.Get(), assets);
    ConnectAnalytics(*publisher.analytics, hud);
    Wavecity::AddGameSounds(scene, assets, hud.core);
    Engine::SceneObject* countsObj = scene.CreateObject("RunCounts", nullptr, false);
    auto* counts = countsObj->AddComponent<Wavecity::RunCountsTracker>();
    counts->core = hud.core;
    counts->kit = Engine::HandleOf(publisher.kit);
    countsObj->SetActive(true);
    if (o.autoplay) Wavecity::AddAutoplay(scene, hud, runner.Input());
    return hud;
}

std::filesystem::path FindDataDir(const Options& o) {
    if (!o.dataDir.empty()) return o.dataDir;
    if (const char* env = std::getenv("WAVECITY_DATA")) return env;
    // An installed game: <prefix>/bin/wavecity beside <prefix>/share/wavecity/data.
    std::error_code ec;
    const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        const std::filesystem::path installed =
            executable.parent_path().parent_path() / "share" / "wavecity" / "data";
        if (std::filesystem::is_directory(installed, ec)) return installed;
    }
#ifdef WAVECITY_SOURCE_DATA_DIR
    if (std::filesystem::is_directory(WAVECITY_SOURCE_DATA_DIR)) return WAVECITY_SOURCE_DATA_DIR;
#endif
    return "data";
}

void SeedRunRandomness(int32_t seed) {
    // The cosmetic source first: the first use in a process makes it as an unseeded generator, which
    // would otherwise take the first of the run's unseeded seeds in the first run only.
    Toolkit::EngineRandom::Reseed(seed);
    Toolkit::Random::MakeUnseededReproducible(static_cast<uint64_t>(seed));
    // The pool spawners' one generator outlives a run; left as the last run left it, a second run
    // in the same process would fill its spawners differently from the first.
    Toolkit::PrefabPoolSpawner::SetSeed(seed);
}

GameSession::GameSession(const Options& o) : options(o) {}

GameSession::~GameSession() {
    // The scene goes first: its components still reach the drivers and the data while they go.
    scene.reset();
    if (awayClock) Engine::Platform::SetClock(nullptr);
    // The haptics driver goes with the runner.
    Toolkit::VibrationManager::SetHaptics(nullptr);
    if (!temporarySaveDir.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(temporarySaveDir, ignored);
        Engine::DataFolder::SetOverride({});
    }
}

std::filesystem::path GameSession::MakeTemporarySaveDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "wavecity-save-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) return {};
    return pattern;
}

void GameSession::AddMetaGame() {
    using namespace Wavecity;
    Engine::SceneObject* meta =
        Engine::Instantiate(assets->GetTemplate(kMetaAppTemplate), *scene, nullptr, false);
    auto* saved = meta->GetComponent<SavedDataController>();
    auto* inventory = meta->GetComponent<AppInventoryController>();
    auto* settings = meta->GetComponent<AppSettings>();
    auto* controller = meta->GetComponent<AppController>();
    if (!saved || !inventory || !settings || !controller)
        throw Engine::AssetError("templates/meta/app.json", "components",
                                 "the meta game needs SavedDataController, AppInventoryController, "
                                 "AppSettings and AppController");
    inventory->savedDataController = Engine::HandleOf(saved);
    settings->savedDataController = Engine::HandleOf(saved);
    controller->savedDataController = Engine::HandleOf(saved);
    controller->appInventoryController = Engine::HandleOf(inventory);
    controller->coreGame = hud.core;
    controller->notificationSystem = Engine::HandleOf(meta->GetComponent<NotificationSystem>());
    controller->chestRoomController = Engine::HandleOf(meta->GetComponent<ChestRoomController>());
    // Repeatable sessions draw keys and chests from the seed too.
    if (ChestRoomController* chests = controller->chestRoomController.Get();
        chests && (options.headless || !options.screenshot.empty()))
        chests->random = std::make_unique<Toolkit::Random>(seed);
    controller->idleController = Engine::HandleOf(meta->GetComponent<IdleController>());
    // The command line's level and seed are for the first run only.
    if (options.levelGiven) controller->nextRunLevel = options.level;
    if (options.seed) controller->nextRunSeed = *options.seed;
    app = Engine::HandleOf(controller);
    // A run left for the menu is no longer measured.
    controller->onGameExited.Subscribe(controller, [] {
        if (auto* quality = PerformanceManager::Instance()) quality->StopRecord();
    });
    // The device settings drive what they switch: the sound groups (when the game has a mixer) and
    // the on-screen stick, which shows only while on (otherwise the character follows the finger).
    settings->audioManager = Engine::HandleOf(Toolkit::AudioManager::Instance());
    // The menu's music starts under the loading screen: at the player's volumes, not at full.
    settings->ApplyDeviceSettings();
    const Engine::ComponentHandle<AppSettings> deviceSettings = Engine::HandleOf(settings);
    auto stickOn = [deviceSettings] {
        const AppSettings* s = deviceSettings.Get();
        return s && s->JoystickEnabled();
    };
    hud.inputController->joystickEnabled = stickOn;
    hud.coreGame->joystickEnabled = stickOn;
    hud.coreGame->damageNumbers.enabled = [deviceSettings] {
        const AppSettings* s = deviceSettings.Get();
        return !s || s->DamageNumbers();
    };
    hud.coreGame->screenShakeEnabled = [deviceSettings] {
        const AppSettings* s = deviceSettings.Get();
        return !s || s->ScreenShake();
    };
    const Engine::ComponentHandle<UICoreGame> coreGame = hud.coreGame;
    settings->OnJoystickStatusChanged.Subscribe(hud.coreGame.Get(), [coreGame, stickOn] {
        if (UICoreGame* game = coreGame.Get()) game->OnJoystickSettingChanged(stickOn());
    });
    // The interface scale grows or shrinks every canvas unit: the canvas is authored for a screen
    // that many times smaller or larger.
    Engine::Canvas* canvas = hud.canvas;
    const Engine::Vector2 authoredFor = canvas->referenceResolution;
    auto applyScale = [canvas, authoredFor, deviceSettings] {
        if (const AppSettings* s = deviceSettings.Get())
            canvas->referenceResolution = authoredFor / s->InterfaceScale();
    };
    applyScale();
    settings->OnDisplaySettingsChanged.Subscribe(settings, applyScale);
    ApplyWindowMode(*settings, runner->Window(), options.fullscreen);
    for (const std::string& problem : saved->Problems())
        std::fprintf(stderr, "wavecity: %s\n", problem.c_str());

    // The settings screen, over the menu's screens.
    Engine::SceneObject* menuObject =
        Engine::Instantiate(assets->GetTemplate(kInterimMenuTemplate), *scene, hud.root.Get(), false);
    auto* menu = menuObject->GetComponent<UIInterimMenu>();
    if (!menu)
        throw Engine::AssetError(std::string(kInterimMenuTemplate), "components",
                                 "the menu needs UIInterimMenu");
    menu->app = app;
    menu->settings = Engine::HandleOf(settings);
    menu->savedData = Engine::HandleOf(saved);
    menu->inventory = Engine::HandleOf(inventory);
    menu->core = hud.core;
    menu->input = &runner->Input();
    menu->firstPage = UIInterimMenu::PageNamed(options.menuPage);
    menu->onQuit = [this, a = app] {
        if (AppController* c = a.Get()) c->QuitApplication();
        runner->Quit();
    };
    if (const auto* services = scene->FindComponent<MetaServices>(true))
        menu->version = services->applicationVersion;
    menu->BindWidgets(HudWidgets::Layer(hud.canvas->Root(), "Menu"), hud.canvas);
    Wavecity::WirePausePanel(hud, app, *menu, *runner);

    // The main menu, its navigation bar and the leaderboard; the end screens lead back to the menu.
    MenuScreensOptions screenOptions;
    screenOptions.app = app;
    screenOptions.inventory = Engine::HandleOf(inventory);
    screenOptions.savedData = Engine::HandleOf(saved);
    screenOptions.settings = Engine::HandleOf(menu);
    screenOptions.input = &runner->Input();
    screens = AddMenuScreens(*scene, *assets, hud, screenOptions);
    // The city of the playing world, its screen on a layer above the menu.
    UICity* city = AddCityScreen(*scene, *assets, *controller, *menuObject,
                                 HudWidgets::Layer(hud.canvas->Root(), "City"), screens.mainMenu.Get(), menu,
                                 &runner->Input());
    if (city) city->wallet = hud.wallet;
    // The wallet strip over the menu and the city (whose header it shares a corner with), under the
    // reward pop-ups that come next.
    if (Engine::Widget* wallet = hud.canvas->Find("Wallet")) wallet->SetAsLastSibling();
    if (UIRootController* root = screens.root.Get()) {
        if (UIRootController::IsScreenName(options.menuPage)) root->firstScreen = options.menuPage;
        root->Object().SetActive(true);
    }
    // The chest room and the idle pop-up, above the menu and the city.
    rewardScreens =
        AddRewardScreens(*scene, *assets, hud, *controller, &runner->Input(), screens.mainMenu.Get());
    if (UIPausePanel* pausePanel = hud.pause.Get())
        pausePanel->screenOver = [screens = rewardScreens] { return AnyRewardScreenShowing(screens); };
    if (options.idleHoursBetweenRuns) {
        awayClock = std::make_unique<AwayClock>(Engine::Platform::Clock());
        Engine::Platform::SetClock(awayClock.get());
        controller->onGameExited.Subscribe(controller, [this] { LeaveBetweenRuns(); });
    }

    const Engine::ComponentHandle<AppController> a = app;
    hud.flow->onRunEnded.Subscribe(menu, [this](bool won) {
        ++runsEnded;
        if (won) ++runsWon;
        if (const auto* counts = scene->FindComponent<RunCountsTracker>())
            if (Wavecity::CoreController* core = hud.core.Get())
                runsLog.push_back(counts->Counts().EquipmentJson(core->CurrentLevelIdx, won,
                                                                 core->GameTime() - core->StartTime));
    });
    if (LeaderboardController* board = controller->GetLeaderboardController()) {
        const Engine::ComponentHandle<CoreController> runCore = hud.core;
        leaderboardSub = board->onFinishedGame.Subscribe([this, runCore](const GameResult& r) {
            leaderboardRuns.push_back({{"level", runCore ? runCore->CurrentLevelIdx : -1},
                                       {"kills", r.newScore - r.prevScore},
                                       {"rank", r.newRank}});
        });
    }
    if (options.autoplay) {
        auto* campaign = menuObject->AddComponent<CampaignAutoplay>();
        campaign->app = app;
        campaign->settings = Engine::HandleOf(menu);
        campaign->mainMenu = screens.mainMenu;
        campaign->navBar = screens.navBar;
        campaign->leaderboard = screens.leaderboard;
        campaign->shop = screens.shop;
        campaign->victory = hud.victory;
        campaign->gameOver = hud.gameOver;
        campaign->itemChest = hud.itemChest;
        campaign->chestRoom = rewardScreens.chestRoom;
        campaign->idlePopup = rewardScreens.idlePopup;
        campaign->worldReward = rewardScreens.worldReward;
        campaign->Bind(&runner->Input(), hud.canvas);
        campaign->city = Engine::HandleOf(
            AddCityAutoplay(*menuObject, *city, *screens.mainMenu.Get(), menu, &runner->Input(), hud.canvas));
    }
    // In a window the game starts behind the loading screen, which wakes the meta game once the
    // publisher's kit is ready and a second has passed. Headless runs have no screen to show and
    // start at once, so that their frames count from the first run's start.
    const Engine::ObjectHandle metaHandle = meta->Handle(), menuHandle = menuObject->Handle();
    auto wake = [metaHandle, menuHandle] {
        if (Engine::SceneObject* o = metaHandle.Get()) o->SetActive(true);
        if (Engine::SceneObject* o = menuHandle.Get()) o->SetActive(true);
    };
    if (runner->IsHeadless()) {
        wake();
    } else {
        Engine::SceneObject* loading = scene->CreateObject("Loading", hud.root.Get(), false);
        auto* controller = loading->AddComponent<LoadingController>();
        auto* view = loading->AddComponent<LoadingScreenView>();
        view->_controller = Engine::HandleOf(controller);
        view->BindWidgets(HudWidgets::Layer(hud.canvas->Root(), "LoadingScreen"));
        const Engine::ComponentHandle<LoadingScreenView> viewHandle = Engine::HandleOf(view);
        controller->loadGameScene = [wake, viewHandle] {
            wake();
            if (LoadingScreenView* v = viewHandle.Get()) v->Hide();
        };
        loading->SetActive(true);
    }

    // Going to the background schedules the reminders and coming back clears them; closing the
    // window leaves the game as the Quit button does.
    Engine::AppLifecycle& lifecycle = runner->Lifecycle();
    auto pause = [a](bool paused) {
        return [a, paused] {
            if (AppController* c = a.Get()) c->OnApplicationPause(paused);
        };
    };
    lifecycle.Subscribe(Engine::AppEvent::Pause, pause(true));
    lifecycle.Subscribe(Engine::AppEvent::Quit, [a] {
        if (AppController* c = a.Get()) c->QuitApplication();
    });
    lifecycle.Subscribe(Engine::AppEvent::Resume, pause(false));
}

void GameSession::LeaveBetweenRuns() {
    if (!awayClock || runsEnded <= leftAfterRuns) return;
    leftAfterRuns = runsEnded;
    Engine::AppLifecycle& lifecycle = runner->Lifecycle();
    lifecycle.Pause();
    awayClock->Advance(*options.idleHoursBetweenRuns * 3600);
    lifecycle.Resume();
}

Wavecity::AppController* GameSession::App() const {
    return app.Get();
}

bool GameSession::RunsDone() const {
    if (!app) return Wavecity::RunHasEnded(hud);
    if (runsEnded < options.runs.value_or(1)) return false;
    // A campaign ends once the last run's end screens are closed (or a grace has passed), so that
    // its summary tells of a screen left open or an input left blocked, not of the last end screen.
    constexpr int32_t kEndScreensGraceFrames = 1800;
    return !options.runs || Wavecity::InputController::BlockerCount() == 0 ||
           framesAfterLastRun > kEndScreensGraceFrames;
}

// What the bot did on the screens between runs, and whether one is left blocking play.
nlohmann::json GameSession::ScreensJson() const {
    const auto* bot = scene->FindComponent<Wavecity::CampaignAutoplay>(true);
    return {{"leaderboardVisits", bot ? bot->leaderboardVisits : 0},
            {"multipliersTaken", bot ? bot->multipliersTaken : 0},
            {"shop", bot ? bot->ShopJson() : nlohmann::json::object()},
            {"inputBlockers", Wavecity::InputController::BlockerCount()}};
}

nlohmann::json GameSession::CampaignJson() const {
    Wavecity::AppController* controller = app.Get();
    if (!controller) return nlohmann::json::object();
    Wavecity::SavedDataController* saved = controller->savedDataController.Get();
    Wavecity::AppInventoryController* inventory = controller->appInventoryController.Get();
    std::optional<std::filesystem::path> file = saved ? saved->FullPath() : std::nullopt;
    nlohmann::json out = {{"runsPlayed", runsEnded},
                          {"runsWon", runsWon},
                          {"playerLevel", controller->GetPlayerLevel()},
                          {"coins", inventory ? inventory->GetCurrencies() : 0},
                          {"cityCoins", inventory ? inventory->GetCityCurrencies() : 0},
                          {"bestScore", controller->GetBestScore()},
                          {"saveWrites", saved ? saved->SaveWrites() : 0},
                          {"leaderboardRank", Wavecity::LeaderboardRank(*controller)},
                          {"leaderboardRuns", leaderboardRuns},
                          {"screens", ScreensJson()},
                          {"saveFile", file ? file->string() : std::string()},
                          {"saveKept", temporarySaveDir.empty()},
                          {"chestsOpened", Wavecity::ChestsOpened(rewardScreens)},
                          {"idleCollected", Wavecity::IdleCollected(rewardScreens)},
                          {"worldRewards", Wavecity::WorldRewardsJson(*controller)},
                          {"cities", Wavecity::CityBuilding::CitiesJson(*controller)},
                          {"worldsUnlocked", controller->GetPlayerLevel() + 1}};
    if (Wavecity::MetaControllers* meta = controller->Meta()) out.update(meta->SummaryJson());
    if (const auto* bot = scene->FindComponent<Wavecity::CampaignAutoplay>(true))
        out["coinsSpentInShop"] = bot->coinsSpentInShop;
    out["runs"] = runsLog;
    return out;
}

bool GameSession::Open() {
    const Options& o = options;
    if (!o.saveDir.empty()) {
        Engine::DataFolder::SetOverride(o.saveDir);
    } else if (o.headless) {
        // A headless run starts from a new player of its own, so that seeded runs repeat.
        temporarySaveDir = MakeTemporarySaveDir();
        Engine::DataFolder::SetOverride(temporarySaveDir);
    }
    dataDir = FindDataDir(o);
    Engine::Log::Info("game data from {}", dataDir.string());
    seed = o.seed ? *o.seed : static_cast<int32_t>(std::random_device{}() & 0x7fffffff);

    // Headless runs and scripted screenshots repeat exactly: even the generators the game leaves
    // unseeded start from the seed.
    if (o.headless || !o.screenshot.empty()) SeedRunRandomness(seed);

    // The layer table comes first: templates name their layers through it.
    try {
        Engine::CollisionWorldSettings physicsSettings;
        if (o.physicsThreads) physicsSettings.threads = *o.physicsThreads;
        physics = Engine::PhysicsWorld::Load(dataDir / "physics/layers.json", physicsSettings);
    } catch (const Engine::PhysicsLoadError& e) {
        std::fprintf(stderr, "wavecity: cannot load the game data: %s\n", e.what());
        return false;
    }
    // The drivers come before the scene, which draws through them and goes first at the end.
    runner = std::make_unique<Engine::AppRunner>(RunSettings(o, dataDir));
    runner->Open(Engine::CreateSdlAppPlatform);
    if (runner->IsHeadless() && !o.frames && !o.seconds)
        runner->SetLimits(std::nullopt,
                          o.stress ? kDefaultStressSeconds : kDefaultHeadlessSeconds * o.runs.value_or(1));

    assets = std::make_unique<Engine::AssetDatabase>(dataDir);
    methods = std::make_unique<Engine::MethodRegistry>();
    features = std::make_unique<Toolkit::ABFeaturesDef>();
    locales = std::make_unique<Toolkit::LocalesList>();
    assets->SetLayerNames(physics.get());
    RegisterGameTypes(*assets, *methods);
    // Every file is read and checked once, before play: a broken file stops the start here, with
    // everything that is wrong listed, rather than in the middle of a run.
    if (!CheckDataAtStart(*assets, dataDir)) return false;
    scene = std::make_unique<Engine::Scene>();
    scene->SetMethodRegistry(methods.get());
    physics->Attach(*scene);
    runner->AttachScene(*scene);

    try {
        *features =
            Toolkit::ABFeaturesDef::LoadFile(dataDir / "features/defaults.json", "features/defaults.json");
        *locales = Toolkit::LocalesList::LoadFolder(dataDir / "localization", "localization");
        hud = BuildGameScene(*scene, *assets, *runner, *features, *locales, o, seed, !o.stress);
        if (!o.stress) AddMetaGame();
    } catch (const Engine::AssetError& e) {
        std::fprintf(stderr, "wavecity: cannot load the game data: %s\n", e.what());
        return false;
    }
    FeedScriptedPresses(*runner, o.presses);
    // Headless, the program ends with the run; in a window the end panel offers the next one.
    if (runner->IsHeadless())
        runner->afterTick = [this](float) {
            if (runsEnded >= options.runs.value_or(1)) ++framesAfterLastRun;
            if (quitWhenRunEnds && RunsDone()) runner->Quit();
        };
    return true;
}

bool GameSession::Step() {
    return runner->Step();
}

Engine::AppRunResult GameSession::Run() {
    return runner->Run();
}

nlohmann::json GameSession::SummaryJson(const Engine::AppRunResult& result) const {
    Summary summary;
    // The level the run played: the save's choice unless the command line gave one.
    summary.level = hud.core ? hud.core->CurrentLevelIdx : options.level;
    summary.seed = seed;
    summary.frames = result.frames;
    summary.simSeconds = result.simSeconds;
    summary.stateHash = Engine::StateHash(*scene);
    summary.objects = scene->ObjectCount();
    summary.run = Wavecity::ReadRunReport(hud).ToJson();
    if (const auto* counts = scene->FindComponent<Wavecity::RunCountsTracker>())
        summary.counts = counts->Counts().ToJson();
    nlohmann::json out = summary.ToJson();
    if (app) out["campaign"] = CampaignJson();
    // What a player would have heard, by clip, when no device played it.
    if (const auto* heard = dynamic_cast<const Engine::NullAudio*>(&runner->Audio()))
        out["sounds"] = heard->PlayCounts();
    return out;
}

std::optional<int> CheckOptionsAgainstData(const Options& o) {
    const std::filesystem::path dataDir = FindDataDir(o);
    int64_t levels = 0;
    try {
        std::unique_ptr<Engine::PhysicsWorld> layers =
            Engine::PhysicsWorld::Load(dataDir / "physics/layers.json");
        Engine::AssetDatabase assets(dataDir);
        Engine::MethodRegistry methods;
        assets.SetLayerNames(layers.get());
        RegisterGameTypes(assets, methods);
        levels = assets.Get<Wavecity::CoreDef>(std::string(Wavecity::GameSceneBuilder::DefaultCoreDef))
                     .AuthoredLevelCount();
    } catch (const std::exception&) {
        return std::nullopt;
    }
    if (o.level < levels) return std::nullopt;
    std::fprintf(
        stderr,
        "wavecity: --level %lld: the game has levels 0 to %lld\nRun with --help for the list of flags.\n",
        static_cast<long long>(o.level), static_cast<long long>(levels - 1));
    return 2;
}

int RunGame(const Options& o) {
    GameSession session(o);
    if (!session.Open()) return 1;

    Engine::AppRunResult run;
    std::optional<StressReport> stress;
    if (o.stress) {
        StressRun load(session, *o.stress);
        run = load.Run();
        stress = load.Report();
    } else {
        run = session.Run();
    }

    nlohmann::json json = session.SummaryJson(run);
    if (stress) json["stress"] = stress->ToJson();
    std::printf("%s\n%s\n", json.dump().c_str(), RunSentence(json).c_str());
    if (!o.summaryJson.empty() && !WriteSummary(o.summaryJson, json)) return 1;
    // A screenshot that was asked for and not written is a failed run, not a quiet success.
    if (!o.screenshot.empty() && !run.screenshotSaved) return 1;
    return 0;
}

} // namespace App
