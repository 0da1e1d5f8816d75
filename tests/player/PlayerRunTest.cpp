// The character in a run, headless: a scripted finger steers it through a walled section, walls stop
// it, an enemy's touch wears its health down, its death ends the run in game over, and a revive
// brings it back with its protection.
#include "support/PlayerWorld.h"

#include "engine/core/Log.h"
#include "engine/input/InputState.h"
#include "gamecore/InputController.h"
#include "run/CamController.h"
#include "run/CoreController.h"
#include "run/StagesController.h"
#include "stats/PendingBuffData.h"

#include <gtest/gtest.h>

namespace {

// A unit tile with four walls on the "Wall" layer at its edges; the ground scales it to the tile size.
constexpr std::string_view kWalledTile = R"({ "name": "Tile",
  "components": [ { "type": "GroundPrefab", "northCollider": "North", "southCollider": "South",
                    "eastCollider": "East", "westCollider": "West", "graphic": "Graphic" } ],
  "children": [
    { "name": "North", "layer": "Wall", "position": [0, 0.25, 0.5],
      "components": [ { "type": "BoxCollider", "size": [1, 0.5, 0.1] } ] },
    { "name": "South", "layer": "Wall", "position": [0, 0.25, -0.5],
      "components": [ { "type": "BoxCollider", "size": [1, 0.5, 0.1] } ] },
    { "name": "East", "layer": "Wall", "position": [0.5, 0.25, 0],
      "components": [ { "type": "BoxCollider", "size": [0.1, 0.5, 1] } ] },
    { "name": "West", "layer": "Wall", "position": [-0.5, 0.25, 0],
      "components": [ { "type": "BoxCollider", "size": [0.1, 0.5, 1] } ] },
    { "name": "Graphic" } ] })";

class PlayerRunTest : public ::testing::Test {
protected:
    PlayerRunTest() : w("", "", false, [](GameTest::TempDir& dir) { WriteLevel(dir); }) {
        input.SetScreenSize(540, 960);
        stages = w.run.stages.Get();
        core = w.run.core.Get();
        controller =
            w.scene.CreateObject("Input", w.run.root.Get())->AddComponent<Wavecity::InputController>();
        controller->core = Engine::ComponentHandle<Wavecity::RunState>(core);
        controller->SetInput(&input);

        // The level is this one section, as the test tools force it.
        core->debugForcedLevel = {w.db->TemplateOf("section")};
        core->Warmup(0, buffs);
        core->Go();
        player = core->CurrentPlayer.Get();
    }

    static void WriteLevel(GameTest::TempDir& dir) {
        dir.Write("templates/tile.json", kWalledTile);
        // Three tiles wide, five long, the start at the south; an enemy stands in the east column.
        dir.Write("templates/section.json",
                  GameTest::SectionTemplate("Yard", 0, R"(".E.", "###", "###", "###", ".S.")", R"(
            { "name": "Enemy", "layer": "Enemy", "position": [10, 0, 10],
              "components": [ { "type": "Body", "kind": "kinematic" },
                              { "type": "CapsuleCollider", "radius": 0.5, "height": 1.6, "center": [0, 0.8, 0] },
                              { "type": "DeathZone" } ] })"));
        dir.Write("defs/prog.json", R"({ "type": "ProgressionDef", "sectionsDesigned": ["section"],
            "sections": ["section"], "levels": [ { "stages": [ { "aiKillCount": 3 } ] } ] })");
        dir.Write("defs/core.json", R"({ "type": "CoreDef", "progression": "prog", "player": "player",
            "ground": { "tilesSize": 4, "tilePrefab": "tile", "finishPrefab": "finish" },
            "respawnProtectionDuration": 1.5 })");
    }

    void Frame() {
        input.BeginFrame();
        w.scene.Tick(1.0f / 60);
    }
    void Frames(float seconds) {
        for (int i = 0; i < int(seconds * 60 + 0.5f); ++i)
            Frame();
    }
    // A finger held at a full deflection in screen direction `dir` (x right, y up).
    void Steer(Engine::Vector2 dir, float seconds) {
        const Engine::Vector2 down{270, 300};
        input.PointerDown(0, down);
        Frame();
        input.PointerMove(0, down + dir * 150);
        Frames(seconds);
        input.PointerUp(0, down + dir * 150);
        Frame();
    }
    Engine::Vector3 Position() const { return player->GetTransform().Position(); }
    // Ghosting after each hit lets the character run through the enemy, so the finger keeps pointing
    // at it, as a player pressed by a chasing enemy would be; for `seconds` or while `go` holds.
    template <typename F>
    void ChaseEnemy(float seconds, F go) {
        const Engine::Vector2 down{270, 300};
        input.PointerDown(0, down);
        Frame();
        for (int i = 0; i < int(seconds * 60) && go(); ++i) {
            input.PointerMove(0, down + ToEnemy() * 150);
            Frame();
        }
        input.PointerUp(0, down);
        Frame();
    }
    void ChaseEnemy(float seconds) {
        ChaseEnemy(seconds, [] { return true; });
    }
    // Screen direction from the character to the enemy.
    Engine::Vector2 ToEnemy() const {
        const Engine::Vector3 enemy = w.scene.Find("Run/Dynamic/Yard/Enemy")->GetTransform().Position();
        return Engine::Vector2{enemy.x - Position().x, enemy.z - Position().z}.Normalized();
    }
    Wavecity::Damageable& Health() const { return *player->damageable.Get(); }
    std::string State() const { return core->CurrentState() ? core->CurrentState()->Name : ""; }

    Engine::LogCapture log;
    // Before the world: the scene's input controller reads it.
    Engine::InputState input;
    PlayerTest::PlayerWorld w;
    std::shared_ptr<Wavecity::PendingBuffData> buffs = std::make_shared<Wavecity::PendingBuffData>();
    Wavecity::StagesController* stages = nullptr;
    Wavecity::CoreController* core = nullptr;
    Wavecity::InputController* controller = nullptr;
    Wavecity::Player* player = nullptr;
};

TEST_F(PlayerRunTest, TheCharacterWalksTheSectionStopsAtWallsDiesAndRevives) {
    ASSERT_NE(player, nullptr);
    ASSERT_EQ(State(), "GS_STARTED");
    EXPECT_TRUE(player->isPlaying);
    const Engine::Vector3 start = Position();
    // The start tile: the middle column, one tile beyond the origin.
    EXPECT_NEAR(start.x, 0, 1e-3f);
    EXPECT_NEAR(start.z, 4, 1e-3f);

    // Up the middle: the character moves at its top speed.
    Steer({0, 1}, 1);
    EXPECT_NEAR(Position().z - start.z, 6, 0.3f);
    EXPECT_NEAR(Position().x, start.x, 0.05f);

    // West into the wall at x = -6: the character stops against it instead of leaving the ground.
    Steer({-1, 0}, 2);
    const float wallX = -6 + 0.05f * 4 + 0.4f; // half the wall's thickness at tile scale, plus the radius
    EXPECT_NEAR(Position().x, wallX, 0.1f);
    EXPECT_EQ(Health().CurrentHp(), 5);

    // To the enemy, and kept against it: one point per contact delay until nothing is left.
    int hits = 0;
    auto sub = Health().onHit.Subscribe([&](Engine::Transform*, int32_t) { ++hits; });
    ChaseEnemy(8, [&] { return State() == "GS_STARTED"; });
    EXPECT_EQ(hits, 5);
    EXPECT_EQ(Health().CurrentHp(), 0);
    EXPECT_TRUE(player->deathHandler->Dead());
    EXPECT_EQ(State(), "GS_GAME_OVER");
    EXPECT_TRUE(log.Contains("GAME OVER"));

    // Dead, the character no longer takes input.
    const Engine::Vector3 deathPlace = Position();
    Steer({-1, 0}, 0.5f);
    EXPECT_NEAR(Engine::Vector3::Distance(Position(), deathPlace), 0, 0.05f);

    // A revive: full health, play again, and the enemy's touch is harmless while protected.
    core->Respawn();
    EXPECT_EQ(State(), "GS_STARTED");
    EXPECT_EQ(Health().CurrentHp(), 5);
    EXPECT_FALSE(player->deathHandler->Dead());
    EXPECT_EQ(core->RespawnCount, 1);
    ChaseEnemy(1.2f);
    EXPECT_EQ(Health().CurrentHp(), 5);
    ChaseEnemy(1.2f); // protection over: the contact hurts again
    EXPECT_LT(Health().CurrentHp(), 5);
}

} // namespace
