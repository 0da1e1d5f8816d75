// The special attack: charge from time and kills, the player's release, and the wave (its length
// whatever the charge, the swept ring, each hit action once per body, the radius limit of actions,
// end spawns, the effect sized from its template), the wave shot of a pooled projectile, and damage
// zones.
#include "support/WeaponTemplates.h"
#include "support/WeaponsWorld.h"

#include "enemies/FreezeAI.h"
#include "enemies/SlowDownAI.h"
#include "engine/input/InputState.h"
#include "engine/math/Mathf.h"
#include "gamecore/InputController.h"
#include "player/Player.h"
#include "run/CoreController.h"
#include "toolkit/fx/FX.h"
#include "weapons/DamagesZone.h"
#include "weapons/IWaveCollectable.h"
#include "weapons/Pet.h"
#include "weapons/ProjectileBase.h"
#include "weapons/ProjectileSpecialAttack.h"
#include "weapons/SpecialAttackDef.h"
#include "weapons/SpecialAttackHandler.h"
#include "weapons/SpecialAttackInput.h"
#include "weapons/SpecialAttackSpawned.h"
#include "weapons/SpecialWave.h"

#include <cmath>

using namespace WeaponsTest;
using Wavecity::SpecialAttackActionType;

namespace {

Wavecity::SpecialAttackAction Action(SpecialAttackActionType type, float value, float value2 = 0,
                                     float maxRadiusRatio = 1) {
    Wavecity::SpecialAttackAction a;
    a.type = type;
    a.value = value;
    a.value2 = value2;
    a.maxRadiusRatio = maxRadiusRatio;
    return a;
}

struct SpecialFixture : ::testing::Test {
    WeaponsWorld world;
    Wavecity::SpecialAttackDef def;
    Wavecity::SpecialAttackHandler* handler = nullptr;
    Wavecity::SpecialWave* wave = nullptr;

    void SetUp() override {
        def.pointsMax = 100;
        def.pointsPerKillHp = 2;
        def.pointsPerSec = 10;
        def.minRadius = 2;
        def.maxRadius = 10;
        def.growSpeed = 20;
        def.fxBaseRadius = 10; // every wave lasts half a second
        def.hitActions = {Action(SpecialAttackActionType::SA_HIT_DAMAGES, 5)};
        // The attacks are charged and released while the run is being played.
        Wavecity::CoreController& core = *world.run.core.Get();
        core.StateMachine().SetCurrentState(&core.GS_STARTED);
        Engine::SceneObject* o = world.scene.CreateObject("Special", world.character, false);
        wave = world.scene.CreateObject("Wave", o)->AddComponent<Wavecity::SpecialWave>();
        handler = o->AddComponent<Wavecity::SpecialAttackHandler>();
        o->SetActive(true);
        handler->SetAttackDef(&def);
        world.Tick();
    }
    // Frames until the running wave is done; its duration in seconds.
    double RunWave() {
        const double start = world.Now();
        EXPECT_TRUE(world.TickUntil([&] { return !wave->Attacking(); }, 600));
        return world.Now() - start;
    }
};

TEST_F(SpecialFixture, KillsChargeByTheEnemysHealthUpToTheMaximum) {
    def.pointsPerSec = 0;
    handler->CurrentPoints = 0;
    Wavecity::AI* enemy = world.SpawnEnemy({30, 0, 30}, 30);
    handler->OnKill(*enemy);
    EXPECT_FLOAT_EQ(handler->CurrentPoints, 60);
    EXPECT_FLOAT_EQ(handler->ReadyRatio(), 0.6f);
    handler->OnKill(*enemy);
    EXPECT_FLOAT_EQ(handler->CurrentPoints, 100);
    EXPECT_TRUE(handler->IsCharged());

    handler->Attack(0.5f, 1, &def);
    EXPECT_EQ(handler->CurrentPoints, 0);
    ASSERT_TRUE(wave->Attacking());
    handler->OnKill(*enemy);
    handler->AddPoints(50);
    EXPECT_EQ(handler->CurrentPoints, 0) << "nothing while a wave runs";

    handler->SetAttackDef(nullptr);
    EXPECT_EQ(handler->ReadyRatio(), 0);
    handler->ForceAtMax = true;
    EXPECT_EQ(handler->ReadyRatio(), 1);
}

TEST_F(SpecialFixture, TimeChargesOnlyWhileTheRunIsBeingPlayed) {
    EXPECT_NE(handler->GetComponent<Wavecity::SpecialAttackInput>(), nullptr)
        << "the handler brings the player's release";
    Wavecity::CoreController& core = *world.run.core.Get();
    const float before = handler->CurrentPoints;
    world.Tick(60);
    EXPECT_NEAR(handler->CurrentPoints - before, 10, 0.5f) << "10 points a second";
    EXPECT_TRUE(handler->started);

    core.StateMachine().SetCurrentState(&core.GS_GAME_OVER);
    const float points = handler->CurrentPoints;
    world.Tick(30);
    EXPECT_EQ(handler->CurrentPoints, points) << "over: no charge";

    // Without a run controller at all, it charges.
    world.scene.Destroy(&core.Object());
    world.Tick();
    handler->CurrentPoints = 0;
    world.Tick(6);
    EXPECT_GT(handler->CurrentPoints, 0) << "outside a run it charges";

    // A run controller that has not started its run yet, made before the character as in the game.
    world.scene.Destroy(&handler->Object());
    Engine::SceneObject* runObject = world.scene.CreateObject("RunController", world.root);
    runObject->AddComponent<Wavecity::CoreController>();
    Engine::SceneObject* o = world.scene.CreateObject("Special", world.character, false);
    world.scene.CreateObject("Wave", o)->AddComponent<Wavecity::SpecialWave>();
    handler = o->AddComponent<Wavecity::SpecialAttackHandler>();
    o->SetActive(true);
    handler->SetAttackDef(&def);
    world.Tick(30);
    EXPECT_EQ(handler->CurrentPoints, 0) << "not started: no charge";
    EXPECT_FALSE(handler->started);
}

TEST_F(SpecialFixture, ThePrimaryActionReleasesTheAttackOnlyWhenCharged) {
    auto* input = handler->GetComponent<Wavecity::SpecialAttackInput>();
    Engine::InputState state;
    input->SetInput(&state);
    std::vector<float> releases;
    handler->onSpecialAttack.Subscribe(world.manager, [&](float ratio) { releases.push_back(ratio); });
    auto press = [&] {
        state.KeyDown(Engine::Key::Space);
        state.BeginFrame();
        world.Tick();
        state.KeyUp(Engine::Key::Space);
        state.BeginFrame();
    };
    handler->CurrentPoints = 40;
    press();
    EXPECT_TRUE(releases.empty()) << "not charged";
    EXPECT_FALSE(input->Release());

    handler->CurrentPoints = 100;
    press();
    ASSERT_EQ(releases.size(), 1u);
    EXPECT_EQ(releases[0], 1);
    EXPECT_TRUE(wave->Attacking());
    // The HUD's button does the same.
    RunWave();
    handler->CurrentPoints = 100;
    EXPECT_TRUE(input->Release());
    EXPECT_EQ(releases.size(), 2u);
}

TEST_F(SpecialFixture, EveryWaveLastsTheSameTimeWhateverItsCharge) {
    for (float charge : {0.0f, 0.5f, 1.0f}) {
        SCOPED_TRACE(charge);
        handler->Attack(charge, 1, &def);
        EXPECT_NEAR(RunWave(), def.fxBaseRadius / def.growSpeed, 1.5 / 60);
        EXPECT_FLOAT_EQ(wave->currentAttackRadius, def.RadiusAt(charge));
    }
}

TEST_F(SpecialFixture, EachBodyIsHitOnceAndOnlyByTheRingSweptInAStep) {
    Wavecity::AI* inside = world.SpawnEnemy({3, 0, 0}, 100);
    Wavecity::AI* walker = world.SpawnEnemy({20, 0, 0}, 100);
    Wavecity::AI* outside = world.SpawnEnemy({15, 0, 0}, 100);
    world.Tick();
    handler->Attack(1, 1, &def);
    ASSERT_TRUE(world.TickUntil([&] { return wave->currentAttackRadius > 6; }, 60));
    // Into the disc already swept: the wave does not come back for it.
    walker->GetTransform().SetPosition({4, 0, 0});
    RunWave();
    EXPECT_EQ(inside->GetDamageable()->CurrentHp(), 95) << "hit once";
    EXPECT_EQ(walker->GetDamageable()->CurrentHp(), 100);
    EXPECT_EQ(outside->GetDamageable()->CurrentHp(), 100);
}

TEST_F(SpecialFixture, AnActionAppliesOnlyWithinItsShareOfTheRadius) {
    def.hitActions = {Action(SpecialAttackActionType::SA_HIT_DAMAGES, 0.4f),
                      Action(SpecialAttackActionType::SA_HIT_DAMAGES, 7, 0, 0.5f)};
    Wavecity::AI* near = world.SpawnEnemy({0, 0, 3}, 100);
    Wavecity::AI* far = world.SpawnEnemy({0, 0, -8}, 100);
    world.Tick();
    handler->Attack(1, 1, &def);
    RunWave();
    EXPECT_EQ(near->GetDamageable()->CurrentHp(), 100 - 1 - 7) << "0.4 still deals 1";
    EXPECT_EQ(far->GetDamageable()->CurrentHp(), 100 - 1);
}

TEST_F(SpecialFixture, HitActionsFreezeStunSlowAndAttach) {
    world.Template("test_totem", R"({ "name": "Totem" })");
    auto totem = Action(SpecialAttackActionType::SA_HIT_SPAWN, 0.5f);
    totem.gameObject = world.db->TemplateOf("test_totem");
    def.hitActions = {Action(SpecialAttackActionType::SA_HIT_FREEZE, 2, 3.7f),
                      Action(SpecialAttackActionType::SA_HIT_SLOW_DOWN, 2, 0.25f), totem};
    Wavecity::AI* enemy = world.SpawnEnemy({2, 0, 2}, 100);
    world.Tick();
    handler->Attack(1, 1, &def);
    RunWave();
    auto* freeze = enemy->GetComponent<Wavecity::FreezeAI>();
    ASSERT_NE(freeze, nullptr);
    EXPECT_TRUE(freeze->IsRunning());
    EXPECT_EQ(freeze->damages, 3);
    EXPECT_TRUE(enemy->Blocked());
    ASSERT_NE(enemy->GetComponent<Wavecity::SlowDownAI>(), nullptr);
    EXPECT_FLOAT_EQ(enemy->SpeedRatio(), 0.25f);
    ASSERT_NE(enemy->Object().Find("Totem"), nullptr);
    world.Tick(40);
    EXPECT_EQ(enemy->Object().Find("Totem"), nullptr) << "gone after its half second";

    def.hitActions = {Action(SpecialAttackActionType::SA_HIT_STUN, 1)};
    Wavecity::AI* stunned = world.SpawnEnemy({-2, 0, -2}, 100);
    world.Tick();
    handler->Attack(1, 1, &def);
    RunWave();
    ASSERT_NE(stunned->GetComponent<Wavecity::FreezeAI>(), nullptr);
    EXPECT_FALSE(stunned->Blocked()) << "a stun keeps the body free";
}

TEST_F(SpecialFixture, EndSpawnsRingTheFinalRadius) {
    world.Template("test_spike", R"({ "name": "Spike", "components": [
        { "type": "SpecialAttackSpawned", "destroyingDuration": 0.2 } ] })");
    auto spikes = Action(SpecialAttackActionType::SA_END_SPAWN, 2 * Engine::Mathf::PI * 10 / 6, 0.5f);
    spikes.gameObject = world.db->TemplateOf("test_spike");
    def.endActions = {spikes};
    handler->Attack(1, 1, &def);
    RunWave();
    std::vector<Wavecity::SpecialAttackSpawned*> spawned;
    world.scene.FindComponents(spawned);
    ASSERT_EQ(spawned.size(), 6u);
    const Vector3 center = wave->GetTransform().Position();
    for (size_t i = 0; i < spawned.size(); ++i) {
        EXPECT_NEAR(Vector3::Distance(spawned[i]->GetTransform().Position(), center), 10, 1e-3f);
        EXPECT_EQ(spawned[i]->launcher.Get(), &wave->Object());
        const Vector3 a = spawned[i]->GetTransform().Position() - center;
        const Vector3 b = spawned[(i + 1) % 6]->GetTransform().Position() - center;
        EXPECT_NEAR(std::fabs(YawBetween(a, b)), 60, 0.05f);
    }
    int destroying = 0;
    spawned[0]->OnDestroying.Subscribe(world.manager, [&] { ++destroying; });
    world.Tick(33);
    EXPECT_EQ(destroying, 1);
    world.Tick(15);
    world.scene.FindComponents(spawned);
    EXPECT_TRUE(spawned.empty()) << "gone after their life and their exit";

    def.endActions[0].value = 2 * Engine::Mathf::PI * 10 + 1; // wider than the circle
    handler->Attack(1, 1, &def);
    RunWave();
    world.scene.FindComponents(spawned);
    EXPECT_TRUE(spawned.empty());
}

// A coin bundle of the end of a game, as the wave sees it.
class CoinBundle : public Engine::Component, public Wavecity::IWaveCollectable {
    WAVECITY_COMPONENT(CoinBundle)
public:
    int collected = 0;
    void CollectByWave() override { ++collected; }
};

TEST_F(SpecialFixture, TheRewardActionCollectsWhatTheWaveSweeps) {
    def.hitActions = {Action(SpecialAttackActionType::SA_HIT_GAME_REWARD, 0)};
    Engine::SceneObject* bundle = world.scene.CreateObject("Bundle", world.dynamic);
    bundle->SetLayer("Enemy");
    bundle->GetTransform().SetPosition({4, 0, 0});
    bundle->AddComponent<Engine::SphereCollider>()->SetIsTrigger(true);
    auto* coins = bundle->AddComponent<CoinBundle>();
    world.SpawnEnemy({-4, 0, 0}, 100); // an enemy carries no reward: nothing happens to it
    world.Tick();
    handler->Attack(1, 1, &def);
    RunWave();
    EXPECT_EQ(coins->collected, 1);
}

TEST_F(SpecialFixture, TotemsLeftByTheWaveBringPetsForTheirLife) {
    auto* player = world.character->AddComponent<Wavecity::Player>();
    world.Template("test_pet", R"({ "name": "Pup", "layer": "Pet", "components": [ { "type": "Pet" } ] })");
    world.Template("test_kennel_totem", R"({ "name": "Totem", "components": [
        { "type": "SpecialAttackSpawned", "destroyingDuration": 0.1 } ],
      "children": [ { "name": "Spawner", "components": [ { "type": "PetSpawner", "petList": ["test_pet"] } ] } ] })");
    auto totems = Action(SpecialAttackActionType::SA_END_SPAWN, Engine::Mathf::PI * 10, 0.5f);
    totems.gameObject = world.db->TemplateOf("test_kennel_totem");
    def.endActions = {totems};
    handler->Attack(1, 1, &def);
    RunWave();
    world.Tick(2);
    std::vector<Wavecity::Pet*> pets;
    world.scene.FindComponents(pets);
    ASSERT_EQ(pets.size(), 2u);
    for (const Wavecity::Pet* pet : pets) {
        EXPECT_EQ(pet->target.Get(), player) << "the pets join the wave's character";
        // No ground zone under the totem: the pet starts beside the character.
        EXPECT_LT(
            Vector3::Distance(pet->GetTransform().Position(), world.character->GetTransform().Position()),
            0.5f);
    }
    world.Tick(40);
    world.scene.FindComponents(pets);
    EXPECT_TRUE(pets.empty()) << "they leave with their totems";
}

TEST_F(SpecialFixture, TheReleaseEffectIsSizedFromItsTemplateEveryTime) {
    world.Template("test_wave_fx", R"({ "name": "WaveFx", "components": [
        { "type": "PooledObject" },
        { "type": "FX", "particles": { "sizeMin": 0.2, "sizeMax": 0.4, "maxParticles": 8, "bursts": [[0, 4]] } },
        { "type": "DelayedDestroy", "delay": 0.1 } ] })");
    def.fx = world.db->TemplateOf("test_wave_fx");
    const Toolkit::FX* first = nullptr;
    for (float charge : {1.0f, 1.0f, 0.0f}) {
        SCOPED_TRACE(charge);
        handler->Attack(charge, 1, &def);
        std::vector<Toolkit::FX*> effects;
        world.scene.FindComponents(effects);
        ASSERT_EQ(effects.size(), 1u);
        if (!first) first = effects[0];
        EXPECT_EQ(effects[0], first) << "the same pooled copy";
        const float ratio = def.RadiusAt(charge) / def.fxBaseRadius;
        const Engine::ParticleSettings& s = effects[0]->ParticleSystems().at(0).Settings();
        EXPECT_FLOAT_EQ(s.sizeMin, 0.2f * ratio);
        EXPECT_FLOAT_EQ(s.sizeMax, 0.4f * ratio);
        RunWave();
        world.Tick(10); // back to its pool
    }
}

TEST_F(SpecialFixture, TheAimCircleFollowsTheChargeAndFreezesDuringAWave) {
    world.Template("test_circle", R"({ "name": "Circle" })");
    def.pointsPerSec = 0;
    def.wavePrefab = world.db->TemplateOf("test_circle");
    wave->maxGrowSpeed = 60;
    handler->SetAttackDef(&def);
    ASSERT_TRUE(wave->aimCircle);
    handler->CurrentPoints = 50;
    world.Tick(30);
    EXPECT_FLOAT_EQ(wave->aimCircle->GetTransform().LocalScale().x, def.RadiusAt(0.5f));
    handler->CurrentPoints = 0;
    world.Tick();
    EXPECT_FLOAT_EQ(wave->aimCircle->GetTransform().LocalScale().x, def.RadiusAt(0)) << "shrinks at once";
    handler->SetVisible(false);
    EXPECT_FALSE(wave->aimCircle->ActiveInHierarchy());
    handler->Attack(1, 1, &def);
    world.Tick(5);
    EXPECT_TRUE(wave->Attacking()) << "hiding the circle never stops the wave";
}

TEST_F(SpecialFixture, AWaveShellReleasesWhereItLandsOnEveryFlightAndGoesBackToItsPool) {
    auto shell = world.Template("test_wave_shell", R"({ "name": "Quake", "layer": "PlayerProjectile",
        "components": [
        { "type": "PooledObject" },
        { "type": "ProjectileCurve", "duration": 0.3, "yDeltaMax": 1, "disableDuration": 0.05 },
        { "type": "ProjectileSpecialAttack", "radius": { "defaultValue": 100 }, "damages": { "defaultValue": 2 } },
        { "type": "SpecialWave" } ] })");
    def.minRadius = def.maxRadius = 3;
    for (int flight = 0; flight < 3; ++flight) {
        SCOPED_TRACE(flight);
        Wavecity::AI* enemy = world.SpawnEnemy({0, 0, 12}, 100);
        Wavecity::AI* bystander = world.SpawnEnemy({0, 0, 2}, 100);
        world.Tick();
        Engine::SceneObject* copy =
            Toolkit::PoolsManager::InstantiatePrefab(shell, world.dynamic, {}, {}, false);
        copy->GetComponent<Wavecity::ProjectileSpecialAttack>()->specialWaveDef =
            Engine::AssetRef<Wavecity::SpecialAttackDef>(&def);
        copy->SetActive(true);
        auto* p = copy->GetComponent<Wavecity::ProjectileBase>();
        p->Launch(world.character->GetTransform(), {0, 0, 12}, {0, 0, 1}, 1);
        ASSERT_TRUE(world.TickUntil([&] { return !copy->ActiveSelf(); }, 120)) << "released to its pool";
        EXPECT_EQ(enemy->GetDamageable()->CurrentHp(), 90) << "5 x 2 where it landed";
        EXPECT_EQ(bystander->GetDamageable()->CurrentHp(), 100) << "nothing where it was launched";
        world.scene.Destroy(&enemy->Object());
        world.scene.Destroy(&bystander->Object());
    }
    EXPECT_EQ(world.pools->FindPool(shell)->totalObjectsCount, 1) << "one copy served every flight";
}

struct ZoneStep {
    double at;   // seconds since entering
    bool inside; // where the body is from then on
};

TEST_F(SpecialFixture, AZoneHurtsOnEntryAndThenAtItsIntervalWithoutResettingIt) {
    Engine::SceneObject* zoneObject = world.scene.CreateObject("Zone", world.dynamic);
    zoneObject->SetLayer("Zone");
    zoneObject->GetTransform().SetPosition({20, 0, 20});
    auto* collider = zoneObject->AddComponent<Engine::SphereCollider>();
    collider->radius = 2;
    collider->SetIsTrigger(true);
    auto* zone = zoneObject->AddComponent<Wavecity::DamagesZone>();
    zone->damagesUp.defaultValue = 1;
    zone->repeatDamagesDelayUp.defaultValue = 1;
    Wavecity::AI* enemy = world.SpawnEnemy({30, 0, 30}, 100);
    world.Tick();
    // In at 0, out at 1.5, back at 1.8: hurt at 0, 1 and 2.0, not at 1.8.
    const ZoneStep steps[] = {{0, true}, {1.5, false}, {1.8, true}};
    std::vector<double> hits;
    int hp = 100;
    double entered = -1;
    size_t next = 0;
    for (int frame = 0; frame < 60 * 3; ++frame) {
        const double t = entered < 0 ? 0 : world.Now() - entered;
        if (next < std::size(steps) && t >= steps[next].at - 1e-9) {
            enemy->GetTransform().SetPosition(steps[next].inside ? Vector3{20, 0, 20} : Vector3{30, 0, 30});
            if (entered < 0) entered = world.Now();
            ++next;
        }
        world.Tick();
        if (enemy->GetDamageable()->CurrentHp() != hp) {
            hp = enemy->GetDamageable()->CurrentHp();
            hits.push_back(world.Now() - entered);
        }
    }
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_NEAR(hits[0], 0, 2.5 / 60);
    EXPECT_NEAR(hits[1], 1, 2.5 / 60);
    EXPECT_NEAR(hits[2], 2, 2.5 / 60);
    ASSERT_EQ(zone->touchingCache.size(), 1u);
    world.scene.Destroy(&enemy->Object());
    world.Tick(2);
    EXPECT_TRUE(zone->touchingCache.empty()) << "a destroyed body leaves the zone's records";
}

} // namespace
