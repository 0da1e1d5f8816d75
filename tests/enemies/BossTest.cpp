// Boss patterns: summoning around the boss and straight projections, both announced by a ground
// marker that fills over the warning time; the falling projectile they drop.
#include "support/EnemyWorld.h"

#include "enemies/AiAnim.h"
#include "enemies/BossFallingProjectile.h"
#include "enemies/BossProjection.h"
#include "enemies/BossSpawnAround.h"
#include "enemies/BossWarningZone.h"
#include "engine/physics/Body.h"
#include "engine/scene/Transform.h"

#include <vector>

using namespace EnemyTest;
using Engine::Vector3;

namespace {

// scaleMax 3 is the marker's own full length, used when nothing overrides it; the projection tests
// see it replaced by the length of the strike. The marker outlives its warning by postDuration, 6
// ticks.
constexpr std::string_view kMarker = R"({ "name": "Marker", "components": [
    { "type": "BossWarningZone", "container": "Outline", "gauge": "Fill", "scaleMax": 3, "postDuration": 0.1 } ],
    "children": [ { "name": "Outline" }, { "name": "Fill" } ] })";

// Tests register their templates first and then call Build themselves, since each needs a
// different boss.
struct BossFixture : ::testing::Test {
    EnemyWorld world;
    template <typename T>
    std::vector<T*> All() {
        std::vector<T*> out;
        world.scene.FindComponents(out);
        return out;
    }
    // Objects already marked for destruction are left out, because the scene can still list them
    // until they are removed.
    int Named(std::string_view name) {
        int n = 0;
        world.scene.ForEachObject(
            [&](Engine::SceneObject& o) { n += o.Name() == name && !o.IsDestroying(); });
        return n;
    }
};

TEST_F(BossFixture, SummoningStopsTheBossUntilTheFirstObjectAppears) {
    world.Template("marker", kMarker);
    world.Template("rock", R"({ "name": "Rock" })");
    Engine::TemplateRef t = world.Template(
        "summoner",
        EnemyTemplate(
            "Summoner", R"("maxSpeed": 2, "acceleration": 10)", 100,
            R"({ "type": "BossSpawnAround", "initDelay": 0.5, "spawnDelayMin": 5, "spawnDelayMax": 5,
             "spawnCountMin": 3, "spawnCountMax": 3, "spawnRadiusMin": 2, "spawnRadiusMax": 4,
             "spawnWarningDuration": 0.5, "spawnWarning": "marker", "toSpawn": "rock" })",
            R"({ "name": "Visual", "components": [ { "type": "AiAnim" } ] })"));
    world.Build();
    world.player->Object().GetComponent<Engine::Body>()->SetKind(Engine::BodyKind::Kinematic);
    Wavecity::AI* boss = world.SpawnEnemy(t, {0, 0, -20});
    ASSERT_TRUE(world.TickUntil([&] { return boss->Blocked(); }, 60));
    // All three markers appear at once, as the boss stops, and the rocks only after the 30 ticks
    // of warning.
    EXPECT_EQ(Named("Marker"), 3);
    EXPECT_EQ(Named("Rock"), 0);
    Vector3 centre = boss->GetTransform().Position();
    for (Wavecity::BossWarningZone* zone : All<Wavecity::BossWarningZone>()) {
        Vector3 p = zone->GetTransform().Position();
        EXPECT_NEAR(p.y, centre.y + 0.25f, 1e-4f);
        // Flat drops the height, so the 0.25 lift of the markers does not count towards the radius
        // of 2 to 4.
        float r = Vector3::Distance(p.Flat(), centre.Flat());
        EXPECT_GE(r, 2 - 1e-3f);
        EXPECT_LE(r, 4 + 1e-3f);
    }
    ASSERT_TRUE(world.TickUntil([&] { return Named("Rock") > 0; }, 40));
    EXPECT_EQ(Named("Rock"), 3);
    EXPECT_FALSE(boss->Blocked());
    // The animation counts one special attack per object summoned, not one per summoning.
    EXPECT_EQ(boss->Object().GetComponentInChildren<Wavecity::AiAnim>()->specialAttackCount, 3);
    // 10 ticks are 0.17 s, beyond the 0.1 s a marker stays after its warning.
    world.Tick(10);
    EXPECT_EQ(Named("Marker"), 0); // gone after warning + post duration
}

TEST_F(BossFixture, ProjectionsCycleDirectionSetsAndGrowTheirStrike) {
    world.Template("marker", kMarker);
    world.Template("strike", R"({ "name": "Strike" })");
    Engine::TemplateRef t = world.Template(
        "caster",
        EnemyTemplate(
            "Caster", R"("maxSpeed": 1)", 100,
            R"({ "type": "BossProjection", "initDelay": 0.1, "spawnDelayMin": 0.5, "spawnDelayMax": 0.5,
             "lenghtMin": 6, "lenghtMax": 6, "advanceSpeed": 60, "rotationCont": "Fan",
             "projectionsDirPool": [ { "dirs": ["Fan/A"] }, { "dirs": ["Fan/A", "Fan/B"] } ],
             "spawnWarningDuration": 0.2, "warningObj": "marker", "projectionObj": "strike" })",
            R"({ "name": "Fan", "children": [ { "name": "A" }, { "name": "B", "rotation": [0, 90, 0] } ] })"));
    world.Build();
    world.player->Object().GetComponent<Engine::Body>()->SetKind(Engine::BodyKind::Kinematic);
    Wavecity::AI* boss = world.SpawnEnemy(t, {10, 0, 0});
    auto* projection = boss->GetComponent<Wavecity::BossProjection>();
    // The index moves on as soon as a set is announced, so 1 means that set 0, with its single
    // direction, is now showing its marker.
    ASSERT_TRUE(world.TickUntil([&] { return projection->currentDirIdx == 1; }, 30));
    EXPECT_TRUE(boss->Blocked());
    std::vector<Wavecity::BossWarningZone*> markers = All<Wavecity::BossWarningZone>();
    ASSERT_EQ(markers.size(), 1u);
    // The length of 6 replaces the 3 from the marker template, so the marker shows the real reach
    // of the strike.
    EXPECT_EQ(markers[0]->scaleMax, 6.0f);
    // The fan faces the character: A points west, toward it.
    EXPECT_NEAR(markers[0]->GetTransform().Forward().x, -1.0f, 1e-3f);
    EXPECT_EQ(markers[0]->container->GetTransform().LocalScale(), (Vector3{1, 1, 6}));
    ASSERT_TRUE(world.TickUntil([&] { return Named("Strike") == 1; }, 20));
    // Speed 60 grows the strike by 1 unit per tick, so after 4 ticks it is well past 1 and still
    // short of 6.
    world.Tick(4);
    Engine::SceneObject* strike = nullptr;
    world.scene.ForEachObject([&](Engine::SceneObject& o) {
        if (o.Name() == "Strike") strike = &o;
    });
    EXPECT_GT(strike->GetTransform().LocalScale().z, 1.0f);
    // The boss stays blocked while the strike grows and is let go at full length, which must not
    // go beyond 6.
    ASSERT_TRUE(world.TickUntil([&] { return !boss->Blocked(); }, 20));
    EXPECT_LT(strike->GetTransform().LocalScale().z, 6.0f + 1e-3f);
    // The second set has two strikes; then back to the first.
    ASSERT_TRUE(world.TickUntil([&] { return projection->currentDirIdx == 0; }, 40));
    // The first strike is still in the scene, so the two new ones bring the count to 3.
    ASSERT_TRUE(world.TickUntil([&] { return Named("Strike") == 3; }, 20));
}

TEST_F(BossFixture, ZeroAdvanceZeroWarningAndNoDirectionSetAreHarmless) {
    world.Template("marker", kMarker);
    world.Template("strike", R"({ "name": "Strike" })");
    // Here the boss itself is the direction ("."), there is no fan to turn, and neither a warning
    // nor any growth to wait for.
    Engine::TemplateRef still = world.Template(
        "still",
        EnemyTemplate("Still", R"("maxSpeed": 1)", 100,
                      R"({ "type": "BossProjection", "initDelay": 0, "spawnDelayMin": 10, "spawnDelayMax": 10,
             "lenghtMin": 5, "lenghtMax": 5, "advanceSpeed": 0, "projectionsDirPool": [ { "dirs": ["."] } ],
             "spawnWarningDuration": 0, "warningObj": "marker", "projectionObj": "strike" })"));
    // This boss has no direction pool at all, and randomDir makes it choose from that empty list.
    Engine::TemplateRef empty = world.Template(
        "empty",
        EnemyTemplate(
            "Empty", R"("maxSpeed": 1)", 100,
            R"({ "type": "BossProjection", "initDelay": 0, "randomDir": true, "spawnWarningDuration": 0,
             "warningObj": "marker", "projectionObj": "strike" })"));
    world.Build();
    Wavecity::AI* a = world.SpawnEnemy(still, {8, 0, 0});
    Wavecity::AI* b = world.SpawnEnemy(empty, {-8, 0, 0});
    world.Tick(); // announced: marker with a zero warning shows full at once
    std::vector<Wavecity::BossWarningZone*> markers = All<Wavecity::BossWarningZone>();
    // Only the first boss has a direction to mark; the other announces nothing.
    ASSERT_EQ(markers.size(), 1u);
    EXPECT_TRUE(a->Blocked());
    world.Tick();
    EXPECT_EQ(markers[0]->FillRatio(), 1.0f);
    // No growth: the strike stays at length 0 and the boss walks on at once.
    EXPECT_EQ(Named("Strike"), 1);
    EXPECT_FALSE(a->Blocked());
    world.scene.ForEachObject([&](Engine::SceneObject& o) {
        if (o.Name() == "Strike") {
            EXPECT_EQ(o.GetTransform().LocalScale().z, 0.0f);
        }
    });
    EXPECT_FALSE(b->Blocked());
    // With no sets to step through, the index stays at 0 and the boss is never left blocked.
    EXPECT_EQ(b->GetComponent<Wavecity::BossProjection>()->currentDirIdx, 0);
}

TEST_F(BossFixture, MarkerScalesOnlyItsAxesAndFillsOverTheWarning) {
    Engine::TemplateRef m = world.Template("marker", kMarker);
    world.Build();
    Engine::SceneObject* o = Engine::Instantiate(*m, world.scene, world.dynamic);
    auto* zone = o->GetComponent<Wavecity::BossWarningZone>();
    zone->Setup(1.0f);
    // The outline takes its full size at once and only the gauge grows. Length is along z; x and y
    // keep their scale of 1.
    EXPECT_EQ(zone->container->GetTransform().LocalScale(), (Vector3{1, 1, 3}));
    world.Tick(30);
    Vector3 fill = zone->gauge->GetTransform().LocalScale();
    EXPECT_EQ(fill.x, 1.0f);
    EXPECT_EQ(fill.y, 1.0f);
    // Half of the 1 s warning gives 3 * 0.5 = 1.5. One tick adds 0.05, so the margin forgives a
    // single tick.
    EXPECT_NEAR(fill.z, 1.5f, 0.06f);
    // 65 ticks in all are 1.08 s: the gauge is full, but the marker stays until 1.1 s.
    world.Tick(35);
    EXPECT_FALSE(o->IsDestroying());
    EXPECT_EQ(zone->gauge->GetTransform().LocalScale().z, 3.0f);
    world.Tick(2);
    world.Tick(5);
    EXPECT_EQ(Named("Marker"), 0);
}

TEST_F(BossFixture, FallingProjectileDropsOntoItsTarget) {
    Engine::TemplateRef shell = world.Template("shell", R"({ "name": "Shell", "components": [
        { "type": "BossFallingProjectile", "startHeight": 5, "speed": 10, "impactZone": "Impact", "impactDuration": 0.1 } ],
        "children": [ { "name": "Impact", "active": false } ] })");
    world.Build();
    // The place given here is the target on the ground; the projectile lifts itself to startHeight
    // above it straight away.
    Engine::SceneObject* o =
        Engine::Instantiate(*shell, world.scene, world.dynamic, {2, 0, 3}, Engine::Quaternion::Identity());
    auto* drop = o->GetComponent<Wavecity::BossFallingProjectile>();
    EXPECT_EQ(o->GetTransform().Position(), (Vector3{2, 5, 3}));
    std::vector<Vector3> landed;
    drop->onReachTarget.Subscribe(world.manager, [&](Vector3 p) { landed.push_back(p); });
    // Falling 5 units at speed 10 takes 30 ticks, so 29 are just short of the ground and 31 just
    // past it.
    world.Tick(29);
    EXPECT_FALSE(drop->Landed());
    world.Tick(2);
    ASSERT_EQ(landed.size(), 1u);
    // The landing point is compared exactly: the last step must end on the target, not below it.
    EXPECT_EQ(landed[0], (Vector3{2, 0, 3}));
    EXPECT_TRUE(o->Find("Impact")->ActiveSelf());
    // The impact lasts 0.1 s, so after 10 ticks the projectile is gone, and it has reported its
    // landing only once.
    world.Tick(10);
    EXPECT_EQ(landed.size(), 1u);
    EXPECT_EQ(Named("Shell"), 0);
}

} // namespace
