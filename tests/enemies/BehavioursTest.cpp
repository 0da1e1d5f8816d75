// What some enemies do beyond the chase: charge behind a danger strip, split when killed, cycle an
// invincible state, smash map pieces; and what weapons do to them: freeze, stun and slow.
#include "support/EnemyWorld.h"

#include "enemies/AICharge.h"
#include "enemies/AIInvincible.h"
#include "enemies/AISplitOnDeath.h"
#include "enemies/DestroyMapPartsOnCollide.h"
#include "enemies/FreezeAI.h"
#include "enemies/SlowDownAI.h"
#include "engine/core/Log.h"
#include "engine/physics/Body.h"
#include "engine/scene/Transform.h"
#include "health/DeathZone.h"
#include "health/Destroyable.h"

#include <vector>

using namespace EnemyTest;
using Engine::Vector3;

namespace {

// Each test calls Make before spawning anything: it registers the template, builds the world and
// only then can SpawnEnemy use the charger. Ticks are 1/60 s, so a test's tick limits follow from
// its JSON seconds, e.g. a cooldown of 0.2 s is 12 ticks.
struct ChargeFixture : ::testing::Test {
    EnemyWorld world;
    Engine::TemplateRef charger;
    // chargeFields is pasted after a trailing comma inside the AICharge object, so it must hold at
    // least one JSON field and no comma at its end.
    void Make(std::string_view chargeFields) {
        charger = world.Template("charger",
                                 EnemyTemplate("Charger", R"("maxSpeed": 2, "acceleration": 20)", 50,
                                               R"({ "type": "AICharge", "chargeWindupVisual": "Strip", )" +
                                                   std::string(chargeFields) + " }",
                                               R"({ "name": "Strip", "active": false })"));
        world.Build();
        // A kinematic body is not pushed by contacts, so the character stays a fixed point for the
        // charger to aim at.
        world.player->Object().GetComponent<Engine::Body>()->SetKind(Engine::BodyKind::Kinematic);
    }
};

TEST_F(ChargeFixture, WindsUpThenDashesUntilItsDurationIsOver) {
    Make(R"("initCooldown": 0.2, "chargeDelay": 0.5, "chargeDuration": 0.5, "maxDistance": 100,
             "strengthCharge": 20)");
    Wavecity::AI* ai = world.SpawnEnemy(charger, {0, 0, -40});
    auto* charge = ai->GetComponent<Wavecity::AICharge>();
    // inCharge turns true when the wind-up starts, not when the dash does; the dash has to be
    // recognised by its speed.
    ASSERT_TRUE(world.TickUntil([&] { return charge->inCharge; }, 30));
    Engine::SceneObject* strip = charge->chargeWindupVisual.Get();
    EXPECT_TRUE(strip->ActiveSelf());
    // The strip is stretched to maxDistance and moved forward by half of it: length 100 centred at
    // 50 covers 0 to 100 in front of the enemy.
    EXPECT_FLOAT_EQ(strip->GetTransform().LocalScale().z, 100.0f);
    EXPECT_FLOAT_EQ(strip->GetTransform().LocalPosition().z, 50.0f);
    // Wind-up: held still.
    Vector3 at = ai->GetTransform().Position();
    // 20 ticks are about 0.33 s, still inside the 0.5 s chargeDelay.
    world.Tick(20);
    EXPECT_TRUE(ai->Blocked());
    EXPECT_LT(Vector3::Distance(at, ai->GetTransform().Position()), 1e-3f);
    // Dash: fast, for half a second (the speed is 20 per unit of mass), then back to the chase.
    ASSERT_TRUE(world.TickUntil([&] { return ai->GetBodyVelocity().Magnitude() > 15; }, 30));
    EXPECT_FALSE(strip->ActiveSelf());
    Vector3 dashStart = ai->GetTransform().Position();
    ASSERT_TRUE(world.TickUntil([&] { return !charge->inCharge; }, 60));
    float dashed = Vector3::Distance(dashStart, ai->GetTransform().Position());
    // At speed 20 a tick covers 0.33, so the margin of 1 allows about three ticks of error from
    // noticing the start and the end of the dash.
    EXPECT_NEAR(dashed, 20 * 0.5f, 1.0f);
    // The cooldown is rearmed when the charge ends; the margin lets it have counted down by one
    // tick already.
    EXPECT_NEAR(charge->cooldown, 0.2f, 1.0f / 60 + 1e-5f);
    EXPECT_TRUE(ai->CanMove());
    EXPECT_FALSE(ai->Blocked());
}

TEST_F(ChargeFixture, DashStopsAtItsDistanceMinusTheCollisionRadius) {
    // A duration of 5 s at speed 20 would carry the enemy 100 units, so only maxDistance can end
    // this dash in time.
    Make(R"("initCooldown": 0.2, "chargeDelay": 0.1, "chargeDuration": 5, "maxDistance": 6,
             "strengthCharge": 20)");
    Wavecity::AI* ai = world.SpawnEnemy(charger, {0, 0, -40});
    auto* charge = ai->GetComponent<Wavecity::AICharge>();
    ASSERT_TRUE(world.TickUntil([&] { return ai->GetBodyVelocity().Magnitude() > 15; }, 60));
    // By the time the speed is seen the body has already moved one tick, so that tick's travel is
    // taken back to find the true start.
    Vector3 dashStart = ai->GetTransform().Position() - ai->GetBodyVelocity() / 60;
    ASSERT_TRUE(world.TickUntil([&] { return !charge->inCharge; }, 120));
    float dashed = Vector3::Distance(dashStart, ai->GetTransform().Position());
    // The enemy stops at the first tick past 6 - 0.4 = 5.6, and one tick at speed 20 adds at most
    // 0.33, so the distance lies between 5.6 and about 5.93.
    EXPECT_GE(dashed, 6 - 0.4f - 0.01f);
    EXPECT_LT(dashed, 6 - 0.4f + 20.0f / 60 + 0.01f);
}

TEST_F(ChargeFixture, FrozenDuringWindUpNeverDashes) {
    Make(R"("initCooldown": 1, "chargeDelay": 0.5, "chargeDuration": 1, "maxDistance": 30,
             "strengthCharge": 20)");
    Wavecity::AI* ai = world.SpawnEnemy(charger, {0, 0, -40});
    auto* charge = ai->GetComponent<Wavecity::AICharge>();
    ASSERT_TRUE(world.TickUntil([&] { return charge->inCharge; }, 90));
    world.Tick(5);
    // Five ticks into a 30-tick wind-up, so about 25 ticks of it are left when the freeze comes. A
    // freeze damage of 0 keeps health out of the test.
    ai->Object().AddComponent<Wavecity::FreezeAI>()->FreezeNow(0.5f, true, 0);
    // The charge reacts to the block in its own update, hence one tick before looking at it.
    world.Tick();
    EXPECT_FALSE(charge->inCharge);
    EXPECT_NEAR(charge->cooldown, 1.0f, 1.0f / 60 + 1e-5f);
    EXPECT_FALSE(charge->chargeWindupVisual->ActiveSelf());
    // No dash, and the next charge comes initCooldown after the broken one.
    for (int i = 0; i < 55; ++i) {
        world.Tick();
        ASSERT_FALSE(charge->inCharge);
        // The chase tops out at maxSpeed 2 and a dash runs at 20, so a limit of 3 tells them
        // apart.
        ASSERT_LT(ai->GetBodyVelocity().Magnitude(), 3.0f);
    }
    EXPECT_FALSE(ai->Object().GetComponent<Wavecity::FreezeAI>());
    // The cooldown keeps running during the freeze: 56 of its 60 ticks are gone here, 30 of them
    // frozen, so the next charge falls within the 8 allowed.
    EXPECT_TRUE(world.TickUntil([&] { return charge->inCharge; }, 8));
}

TEST(Split, KillsSplitIntoPiecesThatChaseHardDestroysNever) {
    EnemyWorld world;
    world.Template("piece", EnemyTemplate("Piece", R"("maxSpeed": 3, "acceleration": 10)", 1));
    Engine::TemplateRef splitter = world.Template(
        "splitter",
        EnemyTemplate(
            "Splitter", R"("maxSpeed": 1)", 2,
            R"({ "type": "AISplitOnDeath", "splitData": { "nbToSpawn": 3, "prefabToSpawn": "piece" } })"));
    world.Build();
    std::vector<Wavecity::AI*> announced;
    world.spawner->onSpawnAi.Subscribe(world.manager, [&](Wavecity::AI* ai) { announced.push_back(ai); });

    // Through the spawner, so that pieces are announced as its own enemies.
    Engine::LogCapture log; // no race groups: only the race draw complains
    world.spawner->Setup(0, world.player, {}, 1, world.infinite, nullptr, [] { return 100; });
    world.spawner->SpawnAi(splitter.Get(), 2, false, 100, std::nullopt);
    ASSERT_EQ(announced.size(), 2u);
    Wavecity::AI* killedOne = announced[0];
    Vector3 at = killedOne->GetTransform().Position();
    // 5 damage kills the splitter with its 2 hit points, and the split happens inside this call: 2
    // splitters plus 3 pieces make 5 announcements before any tick.
    killedOne->GetDamageable()->TakeDamages(5, nullptr, false);
    ASSERT_EQ(announced.size(), 5u);
    for (size_t i = 2; i < 5; ++i) {
        Wavecity::AI* p = announced[i];
        // Pieces carry no race, start inactive, and lie within 1 unit of the place of death at the
        // same height.
        EXPECT_EQ(p->raceId, "");
        EXPECT_FALSE(p->Object().ActiveSelf());
        EXPECT_LE(Vector3::Distance(p->GetTransform().Position(), at), 1.0f + 1e-4f);
        EXPECT_EQ(p->GetTransform().Position().y, at.y);
    }
    world.Tick(8); // they wake within 0.1 s
    for (size_t i = 2; i < 5; ++i) {
        EXPECT_TRUE(announced[i]->Object().ActiveSelf());
        EXPECT_EQ(announced[i]->Target(), world.player);
    }
    world.Tick(20);
    EXPECT_GT(announced[2]->currentSpeed, 0.0f);
    // The other splitter leaves without splitting.
    announced[1]->GetDamageable()->ForceDestroy(true);
    world.Tick();
    EXPECT_EQ(announced.size(), 5u);
    // Both splitters have left the registry, one by each kind of death, so only the 3 pieces
    // count.
    EXPECT_EQ(world.manager->Count(), 3);
}

TEST(Split, PiecesClearedBeforeTheyWakeLeaveTheRegistry) {
    EnemyWorld world;
    world.Template("piece", EnemyTemplate("Piece", R"("maxSpeed": 3)", 1));
    Engine::TemplateRef splitter = world.Template(
        "splitter",
        EnemyTemplate(
            "Splitter", R"("maxSpeed": 1)", 1,
            R"({ "type": "AISplitOnDeath", "splitData": { "nbToSpawn": 4, "prefabToSpawn": "piece" } })"));
    world.Build();
    // One point kills this splitter, and the clear that follows runs with no tick between, while
    // the 4 pieces are still asleep.
    world.SpawnEnemy(splitter, {0, 0, 5})->GetDamageable()->TakeDamages(1, nullptr, false);
    world.spawner->ClearAis();
    // 10 ticks are about 0.17 s, past the 0.1 s in which pieces wake, so a wake-up still pending
    // after the clear would show in the count.
    world.Tick(10);
    EXPECT_EQ(world.manager->Count(), 0);
}

// Gives each test a walker with 10 hit points that is already moving at full speed when the test
// starts.
struct StatusFixture : ::testing::Test {
    EnemyWorld world;
    Wavecity::AI* ai = nullptr;
    void SetUp() override {
        Engine::TemplateRef t =
            world.Template("walker", EnemyTemplate("Walker", R"("maxSpeed": 3, "acceleration": 30)", 10));
        world.Build();
        world.player->Object().GetComponent<Engine::Body>()->SetKind(Engine::BodyKind::Kinematic);
        ai = world.SpawnEnemy(t, {0, 0, -30});
        // Acceleration 30 reaches speed 3 in 0.1 s, so 30 ticks are ample, and the walker covers
        // at most 1.5 of the 30 units to the character.
        world.Tick(30);
    }
    Wavecity::DeathZone* Zone() const {
        return ai->Object().GetComponentInChildren<Wavecity::DeathZone>(true);
    }
};

TEST_F(StatusFixture, FreezeBlocksStopsHurtingAndDamagesAtTheEnd) {
    auto* freeze = ai->Object().AddComponent<Wavecity::FreezeAI>();
    // The arguments are the duration, whether the enemy is fully blocked or only stunned, and the
    // damage dealt when it ends.
    freeze->FreezeNow(0.5f, true, 4);
    EXPECT_TRUE(ai->Blocked());
    EXPECT_TRUE(ai->IsBodyKinematic());
    EXPECT_FALSE(Zone()->Enabled());
    Vector3 at = ai->GetTransform().Position();
    // 25 ticks are 0.42 s, before the end at 0.5 s; the 10 that follow bring the total to 0.58 s,
    // after it. The damage then takes 10 to 6.
    world.Tick(25);
    EXPECT_LT(Vector3::Distance(at, ai->GetTransform().Position()), 1e-3f);
    world.Tick(10);
    EXPECT_EQ(ai->GetDamageable()->CurrentHp(), 6);
    EXPECT_TRUE(Zone()->Enabled());
    EXPECT_TRUE(ai->CanMove());
    EXPECT_FALSE(ai->Object().GetComponent<Wavecity::FreezeAI>());
}

TEST_F(StatusFixture, StunKeepsTheBodyButStopsAccelerating) {
    // With false the enemy keeps its body kind and its turning speed, and Blocked stays false;
    // only CanMove tells that it is stunned.
    ai->Object().AddComponent<Wavecity::FreezeAI>()->FreezeNow(0.5f, false, 0);
    EXPECT_FALSE(ai->Blocked());
    EXPECT_FALSE(ai->IsBodyKinematic());
    EXPECT_EQ(ai->rotationSpeed, ai->initRotationSpeed);
    float speed = ai->currentSpeed;
    world.Tick(10);
    EXPECT_EQ(ai->currentSpeed, speed);
    EXPECT_FALSE(ai->CanMove());
}

// Freezes are not counted: each one gives movement back when it ends, even while another is still
// running.
TEST_F(StatusFixture, OverlappingFreezesTheFirstToEndRestoresMovement) {
    ai->Object().AddComponent<Wavecity::FreezeAI>()->FreezeNow(0.3f, true, 0);
    ai->Object().AddComponent<Wavecity::FreezeAI>()->FreezeNow(1.0f, true, 0);
    // 25 ticks are past the first freeze (18 ticks) but not the second (60). The 40 further ticks
    // make 65 and end that one too.
    world.Tick(25);
    EXPECT_TRUE(ai->CanMove());
    std::vector<Wavecity::FreezeAI*> running;
    ai->GetComponents(running);
    EXPECT_EQ(running.size(), 1u);
    world.Tick(40);
    ai->GetComponents(running);
    EXPECT_TRUE(running.empty());
}

TEST_F(StatusFixture, SlowLowersTheSpeedUntilItsTimerWhichANewSlowRestarts) {
    auto* slow = ai->Object().AddComponent<Wavecity::SlowDownAI>();
    slow->SlowNow(0.5f, 0.25f);
    EXPECT_EQ(ai->SpeedRatio(), 0.25f);
    world.Tick(20);
    // The second call reuses the same component. It replaces both the ratio and the time left; the
    // two ratios are not multiplied.
    slow->SlowNow(0.5f, 0.5f);
    // 40 ticks after the first call its 30 would be over, so a ratio of 0.5 here proves that the
    // timer restarted. The speed limit is then 3 * 0.5 = 1.5.
    world.Tick(20);
    EXPECT_EQ(ai->SpeedRatio(), 0.5f);
    EXPECT_LE(ai->currentSpeed, 1.5f + 1e-4f);
    world.Tick(15);
    EXPECT_EQ(ai->SpeedRatio(), 1.0f);
    EXPECT_FALSE(ai->Object().GetComponent<Wavecity::SlowDownAI>());
    // A freeze or slow on something that is no enemy just goes away.
    Engine::SceneObject* rock = world.scene.CreateObject("Rock");
    // Both ask for a full second, yet are gone after one tick, leaving the rock itself in place.
    rock->AddComponent<Wavecity::SlowDownAI>()->SlowNow(1, 0);
    rock->AddComponent<Wavecity::FreezeAI>()->FreezeNow(1, true, 3);
    world.Tick();
    EXPECT_EQ(rock->ComponentCount(), 0u);
}

TEST(Invincible, AlternatesStatesWithTheirSpeedAndDamageRatio) {
    EnemyWorld world;
    Engine::TemplateRef t =
        world.Template("shell", EnemyTemplate("Shell", R"("maxSpeed": 2)", 10,
                                              R"({ "type": "AIInvincible", "bonusRandomTimeFirstState": 0,
             "defaultState": { "durationMinMax": [0.5, 0.5], "speedRatio": 1, "takeDamagesRatio": 1, "mesh": "open" },
             "invicibleState": { "durationMinMax": [0.25, 0.25], "speedRatio": 0.5, "takeDamagesRatio": 0,
                                 "mesh": "closed", "toActivateWhileInState": "Shield" } })",
                                              R"({ "name": "Shield", "active": false })"));
    world.Build();
    Wavecity::AI* ai = world.SpawnEnemy(t, {0, 0, 10});
    auto* cycle = ai->GetComponent<Wavecity::AIInvincible>();
    Engine::SceneObject* shield = ai->Object().Find("Shield");
    EXPECT_FALSE(cycle->IsInvincible());
    EXPECT_FALSE(shield->ActiveSelf());
    EXPECT_EQ(cycle->CurrentMesh(), "open");
    ASSERT_TRUE(world.TickUntil([&] { return cycle->IsInvincible(); }, 40));
    EXPECT_EQ(ai->SpeedRatio(), 0.5f);
    EXPECT_TRUE(shield->ActiveSelf());
    EXPECT_EQ(cycle->CurrentMesh(), "closed");
    // TakeDamages returns the damage after the ratio: 5 * 0 = 0 while closed, 5 * 1 = 5 once open
    // again.
    EXPECT_EQ(ai->GetDamageable()->TakeDamages(5, nullptr, false), 0);
    ASSERT_TRUE(world.TickUntil([&] { return !cycle->IsInvincible(); }, 20));
    EXPECT_FALSE(shield->ActiveSelf());
    EXPECT_EQ(ai->GetDamageable()->TakeDamages(5, nullptr, false), 5);
}

TEST(Smasher, BreaksTheDestructiblePiecesItRunsInto) {
    EnemyWorld world;
    Engine::TemplateRef t =
        world.Template("ram", EnemyTemplate("Ram", R"("maxSpeed": 4, "acceleration": 20)", 10,
                                            R"({ "type": "DestroyMapPartsOnCollide" })"));
    Engine::TemplateRef crate = world.Template("crate", R"({ "name": "Crate", "layer": "Wall",
        "components": [ { "type": "BoxCollider", "size": [2, 2, 2], "center": [0, 1, 0] },
                        { "type": "Destroyable" } ] })");
    world.Build();
    world.player->Object().GetComponent<Engine::Body>()->SetKind(Engine::BodyKind::Kinematic);
    // The handle turns false once the crate is destroyed, which the wait below relies on; a plain
    // pointer could not tell.
    Engine::ObjectHandle box(
        Engine::Instantiate(*crate, world.scene, world.dynamic, {0, 0, -6}, Engine::Quaternion::Identity()));
    // The crate spans z from -7 to -5, between the enemy and the character. Seven units at speed 4
    // take about 105 ticks, well under the limit of 300.
    Wavecity::AI* ai = world.SpawnEnemy(t, {0, 0, -14});
    ASSERT_TRUE(world.TickUntil([&] { return !box; }, 300));
    EXPECT_EQ(ai->GetComponent<Wavecity::DestroyMapPartsOnCollide>()->smashedCount, 1);
}

} // namespace
