// Projectiles: the path of every motion kind, the damage budget of piercing shots, a fast shot that
// cannot pass through an enemy between two steps, explosions and their fall-off, freezing, what a
// landed shell leaves behind, and pooled copies that start every flight afresh.
#include "support/WeaponTemplates.h"
#include "support/WeaponsWorld.h"

#include "enemies/FreezeAI.h"
#include "engine/math/Mathf.h"
#include "engine/physics/BoxCollider.h"
#include "weapons/Explosion.h"
#include "weapons/ProjectileBase.h"
#include "weapons/ProjectileCurve.h"
#include "weapons/ProjectileExplosive.h"
#include "weapons/ProjectileHitDamages.h"
#include "weapons/ProjectileLoop.h"
#include "weapons/ProjectileOrbiting.h"
#include "weapons/ProjectileStraight.h"

#include <cmath>

using namespace WeaponsTest;

namespace {

struct ProjectileFixture : ::testing::Test {
    WeaponsWorld world;
    Engine::SceneObject* launcher = nullptr;
    int templates = 0;

    void SetUp() override {
        launcher = world.scene.CreateObject("Launcher", world.character);
        launcher->GetTransform().SetLocalPosition({0, 1, 0});
        world.Tick();
    }
    Engine::TemplateRef Make(std::string_view json) {
        return world.Template("test_projectile_" + std::to_string(++templates), json);
    }
    // A copy of `t` launched from the launcher toward `target` along `dir`.
    Wavecity::ProjectileBase* Launch(const Engine::TemplateRef& t, const Vector3& target,
                                     const Vector3& dir) {
        Engine::SceneObject* copy = Toolkit::PoolsManager::InstantiatePrefab(
            t, world.dynamic, Vector3::Zero(), Engine::Quaternion::Identity(), false);
        copy->GetTransform().SetPosition(launcher->GetTransform().Position());
        copy->SetActive(true);
        auto* p = copy->GetComponent<Wavecity::ProjectileBase>();
        p->Launch(launcher->GetTransform(), target, dir.Normalized(), 1);
        return p;
    }
    Vector3 At(const Wavecity::ProjectileBase* p) const { return p->GetTransform().Position(); }
    bool Released(const Wavecity::ProjectileBase* p) const { return !p->Object().ActiveSelf(); }
};

// ---- motion

TEST_F(ProjectileFixture, StraightFliesAtItsSpeedUntilItLeavesTheLaunchersRange) {
    auto* p = Launch(Make(BulletJson(20, 5, false, false, 6)), {}, {0, 0, 1});
    world.Tick(15); // a quarter second
    EXPECT_NEAR(At(p).z, 5, 1e-3f);
    EXPECT_NEAR(At(p).y, 1, 1e-4f);
    EXPECT_EQ(p->SpeedVect(), Vector3(0, 0, 20));
    EXPECT_FALSE(p->disabled);
    ASSERT_TRUE(world.TickUntil([&] { return p->disabled; }, 30));
    EXPECT_GT(At(p).z, 6);
    EXPECT_LT(At(p).z, 6.5f);
    // Released to its pool once its trail had time to fade.
    const double disabledAt = world.Now();
    ASSERT_TRUE(world.TickUntil([&] { return Released(p); }, 30));
    EXPECT_NEAR(world.Now() - disabledAt, 0.1, 1.5 / 60);
}

TEST_F(ProjectileFixture, AShotGoingDownSlidesAlongTheFloorAtTheSameHorizontalSpeed) {
    auto* p = Launch(Make(BulletJson(10, 5, false, false, 100)), {}, {0, -1, 1});
    const float horizontal = p->SpeedVect().z;
    world.Tick(30);
    EXPECT_EQ(At(p).y, 0) << "the floor height";
    EXPECT_EQ(p->SpeedVect().y, 0);
    EXPECT_EQ(p->SpeedVect().z, horizontal);
    const float z = At(p).z;
    world.Tick(6);
    EXPECT_NEAR(At(p).z - z, horizontal * 0.1f, 1e-3f);
}

TEST_F(ProjectileFixture, ACurveLandsAtTheTargetsDistanceAlongItsOwnDirectionAndKeepsReporting) {
    auto t = Make(R"({ "name": "Shell", "layer": "PlayerProjectile", "components": [
        { "type": "ProjectileCurve", "duration": 1, "yDeltaMax": 4, "yCurve": [[0, 0], [0.5, 1], [1, 0]] } ] })");
    const Vector3 start = launcher->GetTransform().Position();
    const Vector3 target = start + Vector3{0, 0, 10};
    // Fanned 30 degrees off the target's direction.
    const Vector3 dir = Engine::Quaternion::Euler(0, 30, 0) * Vector3{0, 0, 1};
    auto* p = Launch(t, target, dir);
    int reaches = 0;
    p->onReachTarget.Subscribe(world.manager, [&] { ++reaches; });
    world.Tick(30);
    EXPECT_NEAR(At(p).y - start.y, 4, 0.15f) << "the top of the curve at half time";
    world.Tick(31);
    const Vector3 landed = start + dir * 10;
    EXPECT_NEAR(Vector3::Distance(At(p), landed), 0, 0.02f);
    EXPECT_GE(reaches, 1);
    const int before = reaches;
    world.Tick(10);
    EXPECT_EQ(reaches, before + 10) << "reported every step while nothing finishes it";
    EXPECT_NEAR(Vector3::Distance(At(p), landed), 0, 0.02f) << "it stays at its end point";
    EXPECT_FALSE(p->disabled);
}

TEST_F(ProjectileFixture, ALoopGoesOutAndComesBackToTheMovingLauncher) {
    auto t = Make(R"({ "name": "Boomerang", "layer": "PlayerProjectile", "components": [
        { "type": "ProjectileLoop", "duration": 1, "zDistMax": 8, "xRatio": 0.5, "disableDuration": 0.2 } ] })");
    const Vector3 start = launcher->GetTransform().Position();
    auto* p = Launch(t, start + Vector3{0, 0, 5}, {0, 0, 1});
    int reaches = 0;
    p->onReachTarget.Subscribe(world.manager, [&] { ++reaches; });
    world.Tick(30);
    EXPECT_NEAR(At(p).z - start.z, 8, 0.05f) << "farthest at half time";
    EXPECT_NEAR(At(p).x - start.x, 0, 0.05f);
    // The launcher walks away meanwhile: the loop ends where it is.
    world.character->GetTransform().SetPosition({3, 0, -2});
    ASSERT_TRUE(world.TickUntil([&] { return p->disabled; }, 60));
    EXPECT_EQ(reaches, 1);
    const Vector3 now = launcher->GetTransform().Position();
    EXPECT_NEAR(At(p).x, now.x, 0.05f);
    EXPECT_NEAR(At(p).z, now.z, 0.05f);
}

TEST_F(ProjectileFixture, AnOrbitCirclesItsLauncherAndEndsAfterItsDuration) {
    auto t = Make(R"({ "name": "Blade", "layer": "PlayerProjectile", "components": [
        { "type": "ProjectileOrbiting", "angularSpeedUp": { "defaultValue": 90 }, "radius": 2, "duration": 2 } ] })");
    Engine::SceneObject* copy = Toolkit::PoolsManager::InstantiatePrefab(t, world.dynamic);
    auto* p = copy->GetComponent<Wavecity::ProjectileOrbiting>();
    p->Launch(0, launcher->GetTransform(), 1);
    const Vector3 center = launcher->GetTransform().Position();
    EXPECT_NEAR(Vector3::Distance(At(p), center + Vector3{2, 0, 0}), 0, 1e-4f) << "placed at once";
    // Its right axis points away from the centre.
    EXPECT_NEAR(Vector3::Dot(p->GetTransform().Right(), {1, 0, 0}), 1, 1e-4f);
    world.Tick(60);
    const Vector3 offset = At(p) - launcher->GetTransform().Position();
    EXPECT_NEAR(offset.Magnitude(), 2, 1e-3f);
    EXPECT_NEAR(std::atan2(offset.z, offset.x) * Engine::Mathf::Rad2Deg, 90, 0.5f);
    world.character->GetTransform().SetPosition({5, 0, 5});
    world.Tick();
    EXPECT_NEAR(Vector3::Distance(At(p), launcher->GetTransform().Position()), 2, 1e-3f) << "it follows";
    ASSERT_TRUE(world.TickUntil([&] { return p->disabled; }, 90));
    EXPECT_NEAR(world.Now(), p->endTime, 1.5 / 60);
}

// ---- damage

struct PierceCase {
    const char* name;
    bool pierce;
    bool invincible;
    int expectedHp[3];
    bool disabledAfterThird;
};

TEST_F(ProjectileFixture, ThePiercingBudgetIsSharedByTheEnemiesItCrosses) {
    const PierceCase cases[] = {
        {"piercing", true, false, {0, 0, 20}, true},
        {"not piercing", false, false, {0, 15, 30}, true},
        {"invincible piercing", true, true, {0, 0, 0}, false},
    };
    for (const PierceCase& c : cases) {
        SCOPED_TRACE(c.name);
        world.character->GetTransform().SetPosition({0, 0, 0});
        const float x = float(&c - cases) * 10;
        launcher->GetTransform().SetPosition({x, 1, 0});
        Wavecity::AI* enemies[3] = {world.SpawnEnemy({x, 0, 3}, 15), world.SpawnEnemy({x, 0, 6}, 15),
                                    world.SpawnEnemy({x, 0, 9}, 30)};
        // Killed enemies go: read their health through handles.
        Engine::ComponentHandle<Wavecity::Damageable> health[3];
        for (int i = 0; i < 3; ++i)
            health[i] = Engine::HandleOf(enemies[i]->GetDamageable());
        world.Tick();
        auto* p = Launch(Make(BulletJson(20, 40, c.pierce, c.invincible, 14)), {}, {0, 0, 1});
        // Far enough for the shot to pass the third enemy, not to leave its range.
        world.Tick(33);
        for (int i = 0; i < 3; ++i) {
            const Wavecity::Damageable* d = health[i].Get();
            EXPECT_EQ(d ? d->CurrentHp() : 0, c.expectedHp[i]) << "enemy " << i;
            if (c.expectedHp[i] == 0) {
                EXPECT_EQ(d, nullptr) << "killed";
            }
        }
        EXPECT_EQ(p->disabled, c.disabledAfterThird);
        world.Tick(60);
    }
}

TEST_F(ProjectileFixture, InvincibleShotsIgnoreWallsButStopAtAHitThatRemovesNothing) {
    Engine::SceneObject* wall = world.scene.CreateObject("Wall", world.dynamic);
    wall->SetLayer("Wall");
    wall->GetTransform().SetPosition({0, 1, 3});
    wall->AddComponent<Engine::BoxCollider>()->size = {4, 2, 0.2f};
    Wavecity::AI* armoured = world.SpawnEnemy({0, 0, 6}, 15);
    armoured->GetDamageable()->DamagesRatio = 0;
    world.Tick();
    auto* p = Launch(Make(BulletJson(20, 10, true, true, 40)), {}, {0, 0, 1});
    world.Tick(12);
    EXPECT_GT(At(p).z, 3.5f);
    EXPECT_FALSE(p->disabled) << "through the wall";
    world.Tick(10);
    EXPECT_TRUE(p->disabled) << "stopped by the armoured enemy";
    EXPECT_EQ(armoured->GetDamageable()->CurrentHp(), 15);

    // An ordinary shot stops at the wall.
    auto* q = Launch(Make(BulletJson(20, 10, false, false, 40)), {}, {0, 0, 1});
    world.Tick(12);
    EXPECT_TRUE(q->disabled);
    EXPECT_LT(At(q).z, 3.5f);
}

TEST_F(ProjectileFixture, AContactWithADeadEnemyNeitherHurtsNorStops) {
    Wavecity::AI* dead = world.SpawnEnemy({0, 0, 3}, 15);
    dead->GetDamageable()->SetCurrentHp(0);
    Wavecity::AI* alive = world.SpawnEnemy({0, 0, 6}, 15);
    world.Tick();
    auto* p = Launch(Make(BulletJson(20, 5, false, false, 40)), {}, {0, 0, 1});
    world.Tick(20);
    EXPECT_EQ(dead->GetDamageable()->CurrentHp(), 0);
    EXPECT_EQ(alive->GetDamageable()->CurrentHp(), 10);
    EXPECT_TRUE(p->disabled);
    EXPECT_EQ(p->GetComponent<Wavecity::ProjectileHitDamages>()->remainingDamages, 0);
}

struct TunnelCase {
    bool continuous;
    bool hits;
};

TEST_F(ProjectileFixture, AFastShotCannotPassThroughAnEnemyBetweenTwoSteps) {
    // 1200 units per second: 20 units per step, fifty times the enemy's width.
    const TunnelCase cases[] = {{true, true}, {false, false}};
    for (const TunnelCase& c : cases) {
        SCOPED_TRACE(c.continuous ? "swept" : "not swept");
        const float x = c.continuous ? 0 : 20;
        launcher->GetTransform().SetPosition({x, 1, 0});
        Wavecity::AI* enemy = world.SpawnEnemy({x, 0, 9}, 100);
        world.Tick();
        std::string json = BulletJson(1200, 5, false, false, 200, 0.1f);
        if (!c.continuous) json.replace(json.find("\"continuous\": true"), 18, "\"continuous\": false");
        auto* p = Launch(Make(json), {}, {0, 0, 1});
        world.Tick(3);
        EXPECT_EQ(enemy->GetDamageable()->CurrentHp() < 100, c.hits);
        EXPECT_EQ(p->disabled, c.hits);
    }
}

struct FalloffCase {
    float distance;
    bool reduce;
    int expected;
};

TEST_F(ProjectileFixture, ExplosionDamageFallsOffTowardTheEdge) {
    const FalloffCase cases[] = {
        {1, true, 7}, // 7.5 truncated
        {2, true, 5}, {3.9f, true, 0}, {0, true, 10}, {3, false, 10},
    };
    for (const FalloffCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.distance << (c.reduce ? " reduced" : " flat"));
        Wavecity::AI* enemy = world.SpawnEnemy({c.distance, 0, 40}, 100);
        Engine::SceneObject* blast = world.scene.CreateObject("Blast", world.dynamic);
        blast->GetTransform().SetPosition({0, 0, 40});
        auto* e = blast->AddComponent<Wavecity::Explosion>();
        e->explosionRadius = 4;
        e->damagesUp.defaultValue = 10;
        e->reduceDamagesWithDist = c.reduce;
        world.Tick();
        e->Explode();
        EXPECT_EQ(100 - enemy->GetDamageable()->CurrentHp(), c.expected);
        EXPECT_EQ(e->DamagesAt(c.distance), c.expected);
        world.scene.Destroy(&enemy->Object());
        world.scene.Destroy(blast);
        world.Tick();
    }
    Wavecity::Explosion none;
    none.explosionRadius = 0;
    none.damagesUp.defaultValue = 6;
    EXPECT_EQ(none.DamagesAt(0), 6) << "a blast of no size has no edge";
}

TEST_F(ProjectileFixture, AnExplosiveShellBlastsOncePerFlightAndAgainWhenReused) {
    world.Template("test_puddle", R"({ "name": "Puddle" })");
    auto t = Make(R"({ "name": "Grenade", "layer": "PlayerProjectile", "components": [
        { "type": "PooledObject" },
        { "type": "ProjectileCurve", "duration": 0.5, "yDeltaMax": 2, "disableDuration": 0.1 },
        { "type": "ProjectileExplosive", "explodeOnTrigger": false, "explodeOnHit": false },
        { "type": "Explosion", "explosionRadius": 3, "damagesUp": { "defaultValue": 10 },
          "reduceDamagesWithDist": false },
        { "type": "ProjectileSpawner", "toSpawn": "test_puddle" } ] })");
    Wavecity::AI* enemy = world.SpawnEnemy({0, 0, 8}, 100);
    world.Tick();
    const Vector3 target = enemy->GetTransform().Position();
    auto* p = Launch(t, target, {0, 0, 1});
    ASSERT_TRUE(world.TickUntil([&] { return p->disabled; }, 60));
    world.Tick(10);
    EXPECT_EQ(enemy->GetDamageable()->CurrentHp(), 90);
    EXPECT_TRUE(Released(p));
    auto countPuddles = [&] {
        int n = 0;
        for (const Engine::Transform* child : world.dynamic->GetTransform().Children())
            if (child->Object().Name() == "Puddle") ++n;
        return n;
    };
    EXPECT_EQ(countPuddles(), 1) << "one drop per flight";

    auto* again = Launch(t, target, {0, 0, 1});
    EXPECT_EQ(again, p) << "the same copy, from its pool";
    EXPECT_FALSE(again->GetComponent<Wavecity::ProjectileExplosive>()->exploded);
    ASSERT_TRUE(world.TickUntil([&] { return again->disabled; }, 60));
    EXPECT_EQ(enemy->GetDamageable()->CurrentHp(), 80);
    EXPECT_EQ(countPuddles(), 2);
}

TEST_F(ProjectileFixture, AReusedShotHasItsFullBudgetAndShowsAgain) {
    auto t = Make(BulletJson(30, 8, true, false, 40));
    const Engine::ObjectHandle victim = world.SpawnEnemy({0, 0, 4}, 5)->Object().Handle();
    world.Tick();
    auto* p = Launch(t, {}, {0, 0, 1});
    world.Tick(10);
    EXPECT_EQ(p->GetComponent<Wavecity::ProjectileHitDamages>()->remainingDamages, 3);
    EXPECT_FALSE(victim) << "killed on the way";
    ASSERT_TRUE(world.TickUntil([&] { return Released(p); }, 120));
    EXPECT_FALSE(p->visual->ActiveSelf());

    auto* again = Launch(t, {}, {1, 0, 0});
    EXPECT_EQ(again, p);
    EXPECT_EQ(again->GetComponent<Wavecity::ProjectileHitDamages>()->remainingDamages, 8);
    EXPECT_TRUE(again->visual->ActiveSelf());
    EXPECT_TRUE(again->collider->Enabled());
    EXPECT_FALSE(again->disabled);
    EXPECT_EQ(again->destroyTime, -1);
}

TEST_F(ProjectileFixture, AFreezingShotHoldsTheEnemyAndStops) {
    auto t = Make(R"({ "name": "Frost", "layer": "PlayerProjectile", "components": [
        { "type": "ProjectileStraight", "speedForward": { "defaultValue": 20 }, "maxDistance": 30 },
        { "type": "ProjectileHitFreeze", "freezeDuration": { "defaultValue": 2 }, "unfreezeDamages": { "defaultValue": 2.2 } },
        { "type": "Body", "kind": "kinematic", "continuous": true },
        { "type": "SphereCollider", "radius": 0.2, "isTrigger": true } ] })");
    Wavecity::AI* enemy = world.SpawnEnemy({0, 0, 4}, 10);
    world.Tick();
    auto* p = Launch(t, {}, {0, 0, 1});
    world.Tick(15);
    EXPECT_TRUE(p->disabled);
    auto* freeze = enemy->GetComponent<Wavecity::FreezeAI>();
    ASSERT_NE(freeze, nullptr);
    EXPECT_TRUE(freeze->IsRunning());
    EXPECT_EQ(freeze->damages, 3) << "rounded up";
    EXPECT_TRUE(enemy->Blocked());
}

} // namespace
