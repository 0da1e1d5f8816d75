/*
 * Writes a small data set as JSON into the world's folder, builds the run's objects from it and
 * lays the HUD over the same scene. Tests push the run forward with KillOne, which feeds the core
 * controller an enemy and kills it at once, and with Frame or FramesUntil, which step input and
 * scene together. The accessors reach the character, its transition handler and the stages
 * controller through the core controller, so they need a run whose player exists.
 */
#pragma once
// A run of two stages over two sections, with the in-run interface: stages complete by kills, the
// way to the next section opens through its transition zone, and crossing it starts the next stage.
// The character is the level-up world's; enemies are placed by the tests.
#include "support/LevelUpWorld.h"

#include "engine/input/InputState.h"
#include "engine/ui/Canvas.h"
#include "levelgen/TransitionZone.h"
#include "player/TransitionHandler.h"
#include "support/TestData.h"
#include "ui/hud/Hud.h"
#include "ui/hud/RunFlowController.h"
#include "ui/hud/UICoreGame.h"

namespace HudTest {

// What the world's scene points to, made before the scene and gone after it.
struct StageWorldParts {
    Engine::InputState input;
    Engine::Canvas canvas;
};

// StageWorldParts comes first because bases are built in the order listed and destroyed in
// reverse. Swapping them would let the scene outlive the input and canvas that the HUD was handed.
class StageWorld : public StageWorldParts, public GameTest::GameWorld {
public:
    StageWorld() {
        // Tiles whose edges let the character through: these tests are about the run's flow, not walls.
        dir.Write("templates/tile.json", R"({ "name": "Tile",
            "components": [ { "type": "GroundPrefab", "northCollider": "North", "southCollider": "South",
                              "eastCollider": "East", "westCollider": "West", "graphic": "Graphic" } ],
            "children": [ { "name": "North", "components": [ { "type": "BoxCollider", "isTrigger": true } ] },
                          { "name": "South", "components": [ { "type": "BoxCollider", "isTrigger": true } ] },
                          { "name": "East", "components": [ { "type": "BoxCollider", "isTrigger": true } ] },
                          { "name": "West", "components": [ { "type": "BoxCollider", "isTrigger": true } ] },
                          { "name": "Graphic" } ] })");
        dir.Write("templates/finish.json", GameTest::kFinishTemplate);
        // Both sections share one map and differ only in name. The names must match the
        // "sections/s0" and "sections/s1" entries of the progression below.
        for (const char* s : {"s0", "s1"})
            dir.Write(std::string("templates/sections/") + s + ".json",
                      GameTest::SectionTemplate(s, 0, R"(".E.", "###", "###", ".S.")"));
        dir.Write(
            "defs/waves.json",
            R"({ "type": "AiWavesDef", "waves": [ { "duration": 1000, "continuousBurstDelay": 10 } ] })");
        // One level with two stages, each asking for an aiKillCount of 2. References leave out
        // folder and extension: "waves" is defs/waves.json, "sections/s0" is
        // templates/sections/s0.json.
        dir.Write("defs/prog.json",
                  R"({ "type": "ProgressionDef", "sectionsDesigned": ["sections/s0", "sections/s1"],
            "sections": ["sections/s0", "sections/s1"], "levels": [ { "stages": [
              { "aiKillCount": 2, "wavesDef": "waves" }, { "aiKillCount": 2, "wavesDef": "waves" } ],
            "randomDiffPool": [ { "element": 0, "weight": 1 } ] } ] })");
        dir.Write("defs/core.json", R"({ "type": "CoreDef", "progression": "prog", "player": "player",
            "ground": { "tilesSize": 4, "tilePrefab": "tile", "finishPrefab": "finish" } })");
        dir.Write("defs/player.json", R"({ "type": "PlayerDef", "prefab": "hero", "levelUpXpArray": [50] })");
        dir.Write("defs/hero_item.json", R"({ "type": "ItemDef", "itemName": "hero", "characterItem": true,
            "selfBaseStats": [ { "type": "Hp", "value": 5 }, { "type": "Heal", "value": 0 } ],
            "levels": [ { "upgrades": [] } ] })");
        dir.Write("templates/hero.json", LevelUpTest::kHero);
        // One hit point against the 100 damage dealt by KillOne makes a single blow enough, and
        // zero maxSpeed keeps the enemy where it was put.
        dir.Write("templates/enemy.json", R"({ "name": "Enemy", "layer": "Enemy", "components": [
            { "type": "AI", "maxSpeed": 0, "pickupDropRate": 0 }, { "type": "Damageable", "initHp": 1 } ] })");

        features = GameTest::FeaturesDef(true, false);
        SwitchFeatures();
        const LevelUpTest::RunObjects objects = LevelUpTest::BuildRunObjects(*this);
        core = objects.core;
        dynamic = objects.dynamic;

        // Input and canvas get the same size, so that a pointer position means the same point in
        // both.
        input.SetScreenSize(540, 960);
        canvas.SetScreenSize(540, 960);
        Wavecity::HudOptions options;
        options.input = &input;
        options.routePointer = true;
        options.layoutTemplate = "";
        // The game's own screens.
        for (const char* file :
             {"templates/ui/core_game.json", "templates/ui/levelup.json", "templates/ui/levelup_slot.json"})
            dir.Write(file, TestSupport::ReadDataFile(file));
        // Comes last, since the screen files written just above belong to the interface being
        // built.
        hud = Wavecity::AddHud(scene, canvas, db.get(), options);
    }

    Wavecity::Player& Hero() const { return *core->CurrentPlayer.Get(); }
    Wavecity::TransitionHandler& Handler() const { return *Hero().transitionHandler.Get(); }
    Wavecity::StagesController& Stages() const { return *core->stagesController.Get(); }
    // Places an enemy 3 units from the character along x and registers it before the blow, so the
    // core already knows it when it dies.
    void KillOne() {
        Engine::SceneObject* e = Engine::Instantiate(db->GetTemplate("enemy"), scene, dynamic);
        e->GetTransform().SetPosition(Hero().GetTransform().Position() + Engine::Vector3{3, 0, 0});
        core->RegisterAiToKill(e->GetComponent<Wavecity::AI>());
        e->GetComponent<Wavecity::Damageable>()->TakeDamages(100, nullptr, true);
    }
    void Frame() {
        input.BeginFrame();
        scene.Tick(1.0f / 60);
    }
    // Tests the condition before each frame and once more after the last, so one that already
    // holds runs no frame and one met on the final frame still counts. The default of 600 frames
    // is ten seconds at 1/60.
    template <typename F>
    bool FramesUntil(F done, int maxFrames = 600) {
        for (int i = 0; i < maxFrames && !done(); ++i)
            Frame();
        return done();
    }

    Wavecity::CoreController* core = nullptr;
    Engine::SceneObject* dynamic = nullptr;
    Wavecity::HudObjects hud;
};

} // namespace HudTest
