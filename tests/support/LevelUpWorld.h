/*
 * Builds a small playable run from JSON written on the spot, puts the game's own level-up panel on
 * it, and lets tests drive both. LevelUpWorld's constructor writes the definitions and templates,
 * sets the feature switches, wires a TestKit through MetaServices, has the game's scene builder
 * make the run, then instantiates the panel. StartRun has to come before anything that uses the
 * character. From there a test adds and kills enemies, ticks until a reward is due and the panel
 * opens, and answers video requests through the kit.
 */
#pragma once
// A whole run for the level-up panel: a level of one section, a character carrying every handler of
// the run (catch area, buffs, level, health), experience gems, a spawner whose stage waves spawn
// nothing (enemies are placed by the tests), a publisher kit the tests answer by hand, and the panel.
#include "support/GameWorld.h"

#include "enemies/AI.h"
#include "enemies/AILevelSpawner.h"
#include "enemies/AIManager.h"
#include "gamecore/CoreDef.h"
#include "gamecore/InputController.h"
#include "health/Damageable.h"
#include "player/Player.h"
#include "player/progress/ItemDef.h"
#include "player/progress/ItemsController.h"
#include "player/progress/PickupCatcher.h"
#include "player/progress/PlayerLevelHandler.h"
#include "publisher/IPublisherKit.h"
#include "publisher/MetaServices.h"
#include "run/CamController.h"
#include "run/CoreController.h"
#include "run/StagesController.h"
#include "run/pickups/PickupsController.h"
#include "stats/PendingBuffData.h"
#include "toolkit/pooling/PoolsManager.h"
#include "ui/levelup/UILevelUp.h"
#include "ui/levelup/UILevelUpItemSlot.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace LevelUpTest {

// A publisher kit whose rewarded videos and interstitials the test answers.
class TestKit : public Wavecity::IPublisherKit {
public:
    // Set to false to play a device with no video ready; it is read at the moment of the question,
    // so it can change mid-run.
    bool videoAvailable = true;
    // Placements in the order of the calls, repeats kept, so a test can check both count and
    // sequence.
    std::vector<std::string> buttonsShown;
    std::vector<std::string> videosAsked;
    // Holds one request. A second ShowRewardedVideo before AnswerVideo replaces the first
    // callback, which is then not called.
    std::function<void(bool)> pendingVideo;
    int interstitials = 0;

    bool IsInitialized() const override { return true; }
    bool InAppPurchasesEnabled() const override { return false; }
    void StartAbTestInitialization() override {}
    void GameInteractable() override {}
    bool IsRewardedVideoAvailable(bool) override { return videoAvailable; }
    void ShowRewardedVideo(std::function<void(bool)> callback, std::string_view placement) override {
        videosAsked.emplace_back(placement);
        pendingVideo = std::move(callback);
    }
    void RewardedVideoButtonShown(std::string_view placement) override {
        buttonsShown.emplace_back(placement);
    }
    void ShowInterstitial(std::function<void(bool)> onComplete, bool, std::string_view) override {
        // Everything happens inside the call: the count goes up first, so a listener of the event
        // already sees it, and completion is reported before the caller gets control back.
        ++interstitials;
        onInterstitialTriggered.Raise();
        if (onComplete) onComplete(true);
    }
    // The conditions are dropped, so an interstitial is counted and completed however soon it
    // follows the last one.
    void SetInterstitialsConditions(const Wavecity::InterstitialConditions&) override {}
    void ShowBanner() override {}
    void HideBanner() override {}
    void OnGameStarted(std::string_view, const std::vector<Wavecity::AnalyticsProperty>&) override {}
    void OnGameFinished(bool, float, std::string_view,
                        const std::vector<Wavecity::AnalyticsProperty>&) override {}
    std::string PlayerCohortName() override { return {}; }
    Toolkit::RemoteFeatures GetRemoteFeatures() override { return {}; }
    Toolkit::RemoteCohorts GetRemoteCohorts() override { return {}; }
    void RequestGdprApplicability(std::function<void(bool)> callback) override { callback(false); }
    void ShowGdprSettings() override {}
    void ShowGdprBanner() override {}

    void AnswerVideo(bool success) {
        // The callback is moved out and the member cleared before the call, because the callback
        // may ask for another video; clearing afterwards would lose that new request. With nothing
        // pending the answer has no effect.
        auto callback = std::move(pendingVideo);
        pendingVideo = nullptr;
        if (callback) callback(success);
    }
};

// Reference fields are paths from the template's root: "." is the hero itself, and the catcher
// names its own object as "Catcher", not ".". The starting health of 5 appears in Damageable, in
// hpStat and in hero_item's base stats; keep the three in step.
inline constexpr std::string_view kHero = R"({ "name": "Hero", "layer": "Player",
  "components": [
    { "type": "StatsProvider" },
    { "type": "Body", "kind": "dynamic", "mass": 1 },
    { "type": "CapsuleCollider", "radius": 0.4, "height": 1.6, "center": [0, 0.8, 0] },
    { "type": "BodyCharacterController", "body": ".", "collider": "." },
    { "type": "Damageable", "initHp": 5, "destroyAtDeath": false },
    { "type": "DeathHandler", "damageable": "." },
    { "type": "WinHandler" },
    { "type": "TransitionHandler" },
    { "type": "BuffsHandler" },
    { "type": "PlayerLevelHandler" },
    { "type": "Player", "selfItemDef": "hero_item", "statsProvider": ".",
      "hpStat": { "defaultValue": 5, "statOverride": "Stats/Hp" },
      "healStat": { "statOverride": "Stats/Heal" },
      "bodyCharacterController": ".", "winHandler": ".", "transitionHandler": ".", "deathHandler": ".",
      "buffsHandler": ".", "levelHandler": ".", "damageable": ".", "pickupCatcher": "Catcher" } ],
  "children": [
    { "name": "Stats", "children": [
        { "name": "Hp", "components": [ { "type": "UpgradableStat", "stat": "Hp" } ] },
        { "name": "Heal", "components": [ { "type": "UpgradableStat", "stat": "Heal" } ] } ] },
    { "name": "Catcher", "layer": "PickupCatcher", "components": [
        { "type": "PickupCatcher", "collider": "Catcher" },
        { "type": "SphereCollider", "isTrigger": true, "radius": 2 } ] } ] })";

// The run's objects the tests reach, from what the game's scene builder made, with the "hero" character.
struct RunObjects {
    Wavecity::CoreController* core = nullptr;
    Wavecity::PickupsController* pickups = nullptr;
    Wavecity::AILevelSpawner* spawner = nullptr;
    Engine::SceneObject* dynamic = nullptr;
};

// Asks for the definition "core" and the template "hero", so the files for both must already be in
// the world's data folder.
inline RunObjects BuildRunObjects(GameTest::GameWorld& world) {
    const Wavecity::GameSceneObjects made = world.BuildRun();
    RunObjects out;
    out.core = made.core.Get();
    out.pickups = made.root->GetComponent<Wavecity::PickupsController>();
    out.spawner = made.spawner.Get();
    out.dynamic = made.dynamicCont.Get();
    out.core->playerPrefab = world.db->TemplateOf("hero");
    return out;
}

// What the world's scene points to, made before the scene and gone after it.
struct LevelUpWorldParts {
    TestKit kit;
    std::shared_ptr<Wavecity::PendingBuffData> pending = std::make_shared<Wavecity::PendingBuffData>();
    Wavecity::ItemList unlocked;
};

// Tick and TickUntil here hide GameWorld's, which are not virtual. TickSeconds, or a call through
// a GameWorld reference, runs the base Tick and does not open the panel.
class LevelUpWorld : public LevelUpWorldParts, public GameTest::GameWorld {
public:
    explicit LevelUpWorld(std::vector<std::string> features_ = {}) {
        // Files refer to one another by path below templates or defs, without the extension:
        // core.json's "tile" is this file, and prog.json's "sections/s0" is the section below.
        // Rename a file and its references together.
        dir.Write("templates/tile.json", GameTest::kTileTemplate);
        dir.Write("templates/finish.json", GameTest::kFinishTemplate);
        // The rows keep their quotes and commas because SectionTemplate pastes the text straight
        // between the layout's brackets.
        dir.Write("templates/sections/s0.json",
                  GameTest::SectionTemplate("S0", 0, R"(".E.", "###", "###", ".S.")"));
        dir.Write(
            "defs/waves.json",
            R"({ "type": "AiWavesDef", "waves": [ { "duration": 1000, "continuousBurstDelay": 10 } ] })");
        dir.Write("defs/prog.json", R"({ "type": "ProgressionDef", "sectionsDesigned": ["sections/s0"],
            "sections": ["sections/s0"], "levels": [ { "stages": [ { "aiKillCount": 50, "wavesDef": "waves" } ],
            "randomDiffPool": [ { "element": 0, "weight": 1 } ] } ] })");
        dir.Write("defs/core.json", R"({ "type": "CoreDef", "progression": "prog", "player": "player",
            "ground": { "tilesSize": 2, "tilePrefab": "tile", "finishPrefab": "finish" },
            "xpPickupPrefab": "xp", "autoPickupDelay": 0.2, "autoPickupDistance": 40 })");
        // An enemy below is set to drop two gems of quantity 1, so two kills supply the 4
        // experience of the first entry and three more the 6 of the second.
        dir.Write("defs/player.json",
                  R"({ "type": "PlayerDef", "prefab": "hero", "itemNumberDisplayedDuringLevelUp": 3,
            "levelUpXpArray": [4, 6, 8], "levelUpPostMult": 1.5 })");
        dir.Write("defs/hero_item.json", R"({ "type": "ItemDef", "itemName": "hero", "characterItem": true,
            "selfBaseStats": [ { "type": "Hp", "value": 5 }, { "type": "Heal", "value": 0 } ],
            "levels": [ { "upgrades": [] }, { "upgrades": [] } ] })");
        // Four items of two levels each, against three displayed at a level-up, leave more
        // candidates than places when the run begins.
        const char* raises[] = {"vitality", "sharpener", "sneakers", "scope"};
        for (const char* name : raises)
            dir.Write(std::string("defs/items/") + name + ".json",
                      std::string(R"({ "type": "ItemDef", "itemName": ")") + name + R"(", "levels": [ {
                "upgrades": [ { "type": "Hp", "target": "SUT_GLOBAL", "addAbs": 1 } ] }, {
                "upgrades": [ { "type": "Hp", "target": "SUT_GLOBAL", "addAbs": 1 } ] } ] })");
        dir.Write("defs/items/heal.json", R"({ "type": "ItemDef", "itemName": "heal", "infinite": true,
            "levels": [ { "upgrades": [ { "type": "Heal", "target": "SUT_GLOBAL", "addAbs": 2 } ] } ] })");
        dir.Write("templates/hero.json", kHero);
        dir.Write("templates/xp.json", R"({ "name": "Xp", "layer": "Pickup", "components": [
            { "type": "PooledObject" },
            { "type": "Pickup", "pickupType": "PT_XP", "qty": 1, "allowAutoCatch": true, "moveToTarget": true,
              "maxSpeed": 20, "steeringCurve": "linear", "maxSteeringDuration": 0.3 },
            { "type": "SphereCollider", "isTrigger": true, "radius": 0.3 } ] })");
        // With maxSpeed 0 the enemy stays where a test puts it, and with 1 health a single hit is
        // enough.
        dir.Write("templates/enemy.json", R"({ "name": "Enemy", "layer": "Enemy", "components": [
            { "type": "AI", "maxSpeed": 0, "forcePickupCount": 2, "radiusPickupSpawn": 0.5, "pickupType": "PT_XP" },
            { "type": "Damageable", "initHp": 1 } ] })");

        // This assignment replaces the whole list, so the other switches have to be added after
        // it.
        features = GameTest::FeaturesDef(true, false);
        features.features.push_back({"Ads_Rewarded", true, {}});
        for (const std::string& f : features_)
            features.features.push_back({f, true, {}});
        SwitchFeatures();

        // Created inactive so that MetaServices is in place before the object is switched on.
        Engine::SceneObject* services = scene.CreateObject("Services", nullptr, false);
        meta = services->AddComponent<Wavecity::MetaServices>();
        services->SetActive(true);
        meta->SetKits(&kit, nullptr);
        scene.CreateObject("Input")->AddComponent<Wavecity::InputController>();

        // The run's definitions must be on disk by now. The panel's templates can follow, as they
        // are first needed when the panel is instantiated.
        const RunObjects objects = BuildRunObjects(*this);
        core = objects.core;
        pickups = objects.pickups;
        spawner = objects.spawner;
        dynamic = objects.dynamic;

        // The game's own panel, closed at the start as its template says.
        for (const char* file : {"templates/ui/levelup.json", "templates/ui/levelup_slot.json"})
            dir.Write(file, TestSupport::ReadDataFile(file));
        Engine::SceneObject* panelObj =
            Engine::Instantiate(db->GetTemplate("ui/levelup"), scene, nullptr, false);
        panel = panelObj->GetComponent<Wavecity::UILevelUp>();
        panel->core = Engine::HandleOf(core);
        // Reads the member at the time of the call, so a test can change metaLevel after
        // construction. Capturing this holds because the world cannot be copied.
        panel->metaLevel = [this] { return metaLevel; };
        // A bare object in place of the template's button, which gives tests a known object to
        // inspect.
        takeAll = scene.CreateObject("TakeAll", panelObj);
        panel->takeAllButton = takeAll->Handle();
    }

    // Warm-up and play, with the items of the meta game unlocked.
    void StartRun() {
        // Warm-up provides the character that Hero() dereferences below, and the unlocked items
        // are set before Go so that play begins with them.
        core->Warmup(0, pending);
        // Emptied first, so a second StartRun does not list the items twice.
        unlocked.clear();
        for (const char* id :
             {"items/vitality", "items/sharpener", "items/sneakers", "items/scope", "items/heal"})
            unlocked.push_back(&Item(id));
        Hero().Items()->SetUnlockedItems(unlocked);
        core->Go();
    }
    // Valid from warm-up on; before that there is no character to dereference.
    Wavecity::Player& Hero() const { return *core->CurrentPlayer.Get(); }
    Wavecity::PlayerLevelHandler& Levels() const { return *Hero().levelHandler.Get(); }
    const Wavecity::ItemDef& Item(std::string_view id) { return db->Get<Wavecity::ItemDef>(id); }
    float TimeScale() const { return scene.GetTime().TimeScale(); }

    // An enemy next to the character, counted for kills as the spawner's are.
    Wavecity::Damageable* AddEnemy(Engine::Vector3 offset = {2, 0, 2}) {
        // The default offset is about 2.83 from the character, outside the catcher's radius of 2.
        // A gem scattered 0.5 nearer, with its own radius of 0.3, still stops short at about 2.03,
        // so it is not caught where it appears.
        Engine::SceneObject* e = Engine::Instantiate(db->GetTemplate("enemy"), scene, dynamic);
        e->GetTransform().SetPosition(Hero().GetTransform().Position() + offset);
        core->RegisterAiToKill(e->GetComponent<Wavecity::AI>());
        return e->GetComponent<Wavecity::Damageable>();
    }
    void Kill(Wavecity::Damageable* enemy) { enemy->TakeDamages(1000, nullptr, true); }

    // What the in-run interface does each frame: open the panel when a reward is due.
    void Tick(int frames = 1, float dt = 1.0f / 60) {
        for (int i = 0; i < frames; ++i) {
            // Checked before the scene ticks, so a reward earned during one frame opens the panel
            // at the start of the next. The state test keeps the panel closed outside GS_STARTED,
            // and IsShowing prevents a second Show.
            if (openPanelWhenDue && !panel->IsShowing() && core->GetLevelRewardsPending() > 0 &&
                core->CurrentState() == &core->GS_STARTED)
                panel->Show();
            scene.Tick(dt);
        }
    }
    template <typename F>
    bool TickUntil(F done, int maxFrames = 600) {
        // The condition is tested before each frame and once more after the last, so it may take
        // no frames at all, and one met on the final frame still counts.
        for (int i = 0; i < maxFrames && !done(); ++i)
            Tick();
        return done();
    }
    // Frames until every slot has stopped spinning (real time runs while the game is frozen).
    bool WaitForSlots() {
        return TickUntil([&] {
            for (const auto& s : panel->slots)
                if (!s.Get() || !s->spinDone) return false;
            // An empty list means the panel has not been filled yet, which must not pass for
            // finished slots.
            return !panel->slots.empty();
        });
    }
    // Throws for an index past the last slot.
    Wavecity::UILevelUpItemSlot* Slot(size_t i) const { return panel->slots.at(i).Get(); }

    // These pointers own nothing; the objects belong to the scene.
    Wavecity::MetaServices* meta = nullptr;
    Wavecity::PickupsController* pickups = nullptr;
    Wavecity::AILevelSpawner* spawner = nullptr;
    Wavecity::CoreController* core = nullptr;
    Engine::SceneObject* dynamic = nullptr;
    Wavecity::UILevelUp* panel = nullptr;
    Engine::SceneObject* takeAll = nullptr;
    int64_t metaLevel = 1;
    // Turn off when something else opens the panel, as HudWorld does; otherwise both would try to
    // show it.
    bool openPanelWhenDue = true;
};

} // namespace LevelUpTest
