// The enemy agent: chasing with a turn rate and an accelerating speed, knock-back and tilt, despawn
// by distance, wandering, and the manager's freeze switch.
#include "support/EnemyWorld.h"

#include "enemies/AIVisualHP.h"
#include "enemies/AiKillSounds.h"
#include "engine/core/Log.h"
#include "engine/physics/Body.h"
#include "engine/scene/Transform.h"
#include "gamecore/defs/AIDef.h"

#include <cmath>

using namespace EnemyTest;
using Engine::Vector3;

namespace {

// Tests share one enemy kind whose round figures make the expected results easy to work out by
// hand. The template is registered before the world is built.
struct AgentFixture : ::testing::Test {
    EnemyWorld world;
    Engine::TemplateRef plain;
    void SetUp() override {
        // At 60 ticks a second these give, per tick, 1.5 degrees of turn, 8/60 of speed and 50/60
        // of a degree of lean recovered. Top speed 4 is reached after 30 ticks.
        plain = world.Template("plain", EnemyTemplate("Plain", R"("maxSpeed": 4, "acceleration": 8,
            "initRotationSpeed": 90, "hitForce": 2, "hitLeanAngle": 10, "hitLeanAngleMax": 25,
            "hitLeanAngleBackSpeed": 50, "leanTransform": "Visual", "randomDirectionDuration": 2)",
                                                      20));
        world.Build();
    }
};

TEST_F(AgentFixture, ChasesWithLimitedTurnAndAcceleratingSpeed) {
    // Facing away from the character (+z), which stands to its east.
    Wavecity::AI* ai = world.SpawnEnemy(plain, {-20, 0, 0}, false);
    ai->GetTransform().SetForward({0, 0, 1});
    ai->SetTarget(world.player);
    ai->GetTransform().SetForward({0, 0, 1}); // SetTarget faced it; turn it away again
    ai->SetCanMove(true);
    // A kinematic body is not pushed by forces, so the target holds still while angles and
    // distances to it are measured.
    world.player->Object().GetComponent<Engine::Body>()->SetKind(Engine::BodyKind::Kinematic);

    world.Tick();
    // One frame at 90 degrees per second turns by 1.5 degrees at most.
    float angle = Vector3::Angle({0, 0, 1}, ai->GetTransform().Forward());
    EXPECT_NEAR(angle, 1.5f, 0.05f);
    // One tick of acceleration from rest: 8 / 60, about 0.133.
    EXPECT_NEAR(ai->currentSpeed, 8.0f / 60, 1e-4f);

    // The turn from +z to +x is 90 degrees, 60 ticks at 1.5 each, so 120 ticks leave a second of
    // straight chase. Unclamped, the speed would be 16 by then, so the exact 4 below proves the
    // cap.
    world.Tick(120);
    // After two seconds: facing the character and at top speed, moving toward it.
    Vector3 toTarget = (world.PlayerPosition() - ai->GetTransform().Position()).Flat();
    EXPECT_LT(Vector3::Angle(toTarget, ai->GetTransform().Forward()), 1.0f);
    EXPECT_FLOAT_EQ(ai->currentSpeed, 4.0f);
    EXPECT_NEAR(ai->GetBodyVelocity().Magnitude(), 4.0f, 0.05f);
    EXPECT_GT(ai->GetTransform().Position().x, -20.0f + 2.0f);
}

TEST_F(AgentFixture, SpeedRatioZeroHoldsInPlaceWhileTurning) {
    Wavecity::AI* ai = world.SpawnEnemy(plain, {0, 0, -8});
    ai->GetTransform().SetForward({1, 0, 0});
    ai->SetSpeedRatio(0);
    Vector3 start = ai->GetTransform().Position();
    world.Tick(30);
    EXPECT_EQ(ai->currentSpeed, 0.0f);
    EXPECT_LT(Vector3::Distance(start, ai->GetTransform().Position()), 1e-3f);
    // The target lies along +z, 90 degrees from the starting direction. Thirty ticks remove 45 of
    // them, and half a degree is allowed as slack.
    EXPECT_LT(Vector3::Angle({0, 0, 1}, ai->GetTransform().Forward()), 90.0f - 30 * 1.5f + 0.5f);
}

TEST_F(AgentFixture, DespawnBeyondDistanceIsNeverAKillExceptFinalBossStays) {
    // The enemy below appears at 31, one unit outside this limit, so distance alone decides its
    // fate.
    world.core.aiSpawningDef.destroyDist = 30;
    struct Case {
        bool finalBoss;
        bool destroyed;
    };
    for (Case c : {Case{false, true}, Case{true, false}}) {
        SCOPED_TRACE(c.finalBoss ? "final boss" : "plain enemy");
        Wavecity::AI* ai = world.SpawnEnemy(plain, {0, 0, 31});
        ai->finalBoss = c.finalBoss;
        int hard = 0, soft = 0;
        // The flag passed to the event separates the two endings: a despawn has to arrive as hard,
        // and one soft call would mean it was counted as a kill.
        ai->GetDamageable()->onDestroy.Subscribe(world.manager, [&](bool h) { (h ? hard : soft)++; });
        // The handle turns false once the component is gone, whereas the raw pointer would dangle
        // after the ticks.
        Engine::ComponentHandle<Wavecity::AI> handle(ai);
        world.Tick(2);
        EXPECT_EQ(bool(handle), !c.destroyed);
        EXPECT_EQ(hard, c.destroyed ? 1 : 0);
        EXPECT_EQ(soft, 0);
        // The final boss outlives the distance check, so it is removed by hand to let the count
        // end at zero. The tick after it stays inside the loop body because the callback writes to
        // hard and soft, which live for one round only.
        if (handle) handle->GetDamageable()->ForceDestroy(true);
        world.Tick();
    }
    EXPECT_EQ(world.manager->Count(), 0);
}

TEST_F(AgentFixture, HitTiltsKnocksBackAndRelaxes) {
    Wavecity::AI* ai = world.SpawnEnemy(plain, {0, 0, 10});
    // A second of chase covers at most 3 units, one while speeding up and two at full speed. That
    // leaves the enemy at about z 7, still beyond the hitter placed at z 5, so the push points
    // along +z, against the chase.
    world.Tick(60);
    Engine::SceneObject* hitter = world.scene.CreateObject("Hitter");
    hitter->GetTransform().SetPosition({0, 0, 5});
    // Taken before the hit, while the enemy runs toward -z, so the knock-back shows as a rise in
    // z.
    Vector3 before = ai->GetBodyVelocity();
    ai->GetDamageable()->TakeDamages(3, &hitter->GetTransform(), false);
    // 3 x 10 degrees clamps to 25.
    EXPECT_FLOAT_EQ(ai->currentLeanAngle, 25.0f);
    EXPECT_NEAR(ai->lastHitDir.z, 1.0f, 1e-5f);
    Engine::SceneObject* visual = ai->leanTransform.Get();
    world.Tick();
    // Pushed away from the hitter for a step, on top of the chase, then the chase takes over again.
    EXPECT_GT(ai->GetBodyVelocity().z, before.z + 1.0f);
    // One tick of recovery: 25 - 50/60, about 24.17 degrees.
    EXPECT_NEAR(ai->currentLeanAngle, 25.0f - 50.0f / 60, 1e-3f);
    // Leaning back is a negative rotation about x, and the angle is read as a positive one, so a
    // lean of 24.17 reads as about 335.83.
    EXPECT_NEAR(visual->GetTransform().LocalEulerAngles().x, 360.0f - ai->currentLeanAngle, 0.05f);
    // The full lean needs 25 / 50 of a second, 30 ticks, so after 60 it must be exactly zero and
    // the chase must have won back the velocity.
    world.Tick(60);
    EXPECT_EQ(ai->currentLeanAngle, 0.0f);
    EXPECT_LT(ai->GetBodyVelocity().z, 0.0f);
    // A hit without a hitter does nothing to the body.
    ai->GetDamageable()->TakeDamages(1, nullptr, false);
    EXPECT_EQ(ai->currentLeanAngle, 0.0f);
}

TEST_F(AgentFixture, InvisibleTargetIsReplacedByWanderingHeldForAWhile) {
    Wavecity::AI* ai = world.SpawnEnemy(plain, {0, 0, 8});
    world.player->VisibleForEnemies = false;
    world.Tick();
    Vector3 first = ai->lastRandomDir;
    float drawnAt = float(world.scene.GetTime().Now());
    EXPECT_LE(first.SqrMagnitude(), 1.0f);
    EXPECT_EQ(first.y, 0.0f);
    // The hold lies between half of randomDirectionDuration and the whole of it, here 1 to 2
    // seconds; the small margins absorb float rounding.
    float hold = ai->nextRandomDirTime - drawnAt;
    EXPECT_GE(hold, 1.0f - 1e-4f);
    EXPECT_LE(hold, 2.0f + 1e-4f);
    // Held until its time, then replaced.
    while (float(world.scene.GetTime().Now()) + 1.0f / 60 < ai->nextRandomDirTime - 1e-4f) {
        world.Tick();
        ASSERT_EQ(ai->lastRandomDir.x, first.x);
    }
    // The loop may stop a little over one tick short of the due time, so a few ticks carry the
    // clock safely past it.
    world.Tick(3);
    EXPECT_NE(ai->lastRandomDir.x, first.x);
}

TEST_F(AgentFixture, WanderingComesFromTheEnemysOwnSeed) {
    // Enemies with equal seeds wander alike, however many draws happen around them; another seed
    // wanders elsewhere.
    Wavecity::AI* a = world.SpawnEnemy(plain, {0, 0, 8});
    Wavecity::AI* b = world.SpawnEnemy(plain, {0, 0, -8});
    Wavecity::AI* other = world.SpawnEnemy(plain, {8, 0, 0});
    // Seeded before the player is hidden, so the first direction drawn for wandering already comes
    // from these seeds.
    a->SeedRandom(7);
    b->SeedRandom(7);
    other->SeedRandom(8);
    world.player->VisibleForEnemies = false;
    world.Tick();
    // Without this, two enemies that never drew a direction would also compare equal below.
    ASSERT_GT(a->lastRandomDir.SqrMagnitude(), 0.0f);
    EXPECT_EQ(a->lastRandomDir.x, b->lastRandomDir.x);
    EXPECT_EQ(a->lastRandomDir.z, b->lastRandomDir.z);
    EXPECT_EQ(a->nextRandomDirTime, b->nextRandomDirTime);
    EXPECT_NE(a->lastRandomDir.x, other->lastRandomDir.x);
}

TEST_F(AgentFixture, StopMoveHoldsABlockedKinematicBodyUntilResumed) {
    Wavecity::AI* ai = world.SpawnEnemy(plain, {0, 0, 10});
    world.Tick(30);
    // The effects checked next hold right after the call, without a tick: the body turns kinematic
    // and the turn rate drops to zero. ResumeMove undoes both just as directly.
    ai->StopMove();
    EXPECT_TRUE(ai->Blocked());
    EXPECT_FALSE(ai->CanMove());
    EXPECT_TRUE(ai->IsBodyKinematic());
    EXPECT_EQ(ai->rotationSpeed, 0.0f);
    Vector3 at = ai->GetTransform().Position();
    world.Tick(30);
    EXPECT_LT(Vector3::Distance(at, ai->GetTransform().Position()), 1e-3f);
    ai->ResumeMove();
    EXPECT_FALSE(ai->IsBodyKinematic());
    EXPECT_EQ(ai->rotationSpeed, ai->initRotationSpeed);
    world.Tick(30);
    // From rest, 30 ticks at acceleration 8 cover about one unit, so 0.2 is a loose bound that
    // still rules out a stuck body.
    EXPECT_GT(Vector3::Distance(at, ai->GetTransform().Position()), 0.2f);
}

TEST_F(AgentFixture, ManagerFreezesEveryEnemyAndForceUpdateFacesTargets) {
    Wavecity::AI* a = world.SpawnEnemy(plain, {10, 0, 0});
    Wavecity::AI* b = world.SpawnEnemy(plain, {-10, 0, 0});
    a->GetTransform().SetForward({0, 0, 1});
    // Switched off before the first tick, so neither enemy has been activated when the checks
    // below run.
    world.manager->CanUpdate = false;
    world.Tick(30);
    EXPECT_FALSE(a->activated);
    EXPECT_EQ(a->currentSpeed, 0.0f);
    // Activates the enemies although CanUpdate is still false.
    world.manager->ForceUpdate();
    EXPECT_TRUE(a->activated);
    EXPECT_TRUE(b->activated);
    world.manager->CanUpdate = true;
    world.Tick(30);
    EXPECT_GT(a->currentSpeed, 0.0f);
    EXPECT_EQ(world.manager->Count(), 2);
    world.manager->Clear();
    EXPECT_EQ(world.manager->Count(), 0);
    // Clear also leaves the manager switched off, so whoever reuses it has to set CanUpdate again
    // before enemies move.
    EXPECT_FALSE(world.manager->CanUpdate);
}

TEST_F(AgentFixture, UnregistersWhenDestroyed) {
    Wavecity::AI* a = world.SpawnEnemy(plain, {5, 0, 0});
    Wavecity::AI* b = world.SpawnEnemy(plain, {-5, 0, 0});
    a->GetDamageable()->TakeDamages(100, nullptr, false);
    EXPECT_EQ(world.manager->Count(), 2); // destruction waits for the end of the frame
    world.Tick();
    // An assertion rather than an expectation, since the next line indexes the list.
    ASSERT_EQ(world.manager->Count(), 1);
    EXPECT_EQ(world.manager->allAis[0], b);
}

TEST_F(AgentFixture, EnemiesHurtTheCharacterByContact) {
    Wavecity::Damageable* health = world.player->GetComponent<Wavecity::Damageable>();
    int before = health->CurrentHp();
    world.SpawnEnemy(plain, {0, 0, 6});
    world.SpawnEnemy(plain, {0, 0, -6});
    // Six units take at most 1.75 seconds, half a second for the first unit and 1.25 for the other
    // five. The 150 ticks last 2.5 seconds, so there is time for contact but only for a few spaced
    // hits.
    world.Tick(150);
    // Two enemies pressing for a while: one point per contact hit, spaced by the invincibility delay.
    EXPECT_LT(health->CurrentHp(), before);
    EXPECT_GE(health->CurrentHp(), before - 4);
}

TEST(AgentLook, ScaleAndColourFollowHealth) {
    EnemyWorld world;
    Wavecity::AIDef look;
    look.aiVisualMaxHp = 10;
    look.aiVisualMinScale = 0.5f;
    look.aiVisualMaxScale = 1.5f;
    look.aiColorGradient =
        Engine::Gradient({{Engine::Color{1, 0, 0, 1}, 0}, {Engine::Color{0, 0, 1, 1}, 1}}, {});
    world.core.aiDef = Engine::AssetRef<Wavecity::AIDef>(&look);
    // A top speed of zero keeps the enemy in place, so only its health changes between cases.
    Engine::TemplateRef t = world.Template(
        "looked", EnemyTemplate("Looked", R"("maxSpeed": 0)", 20, R"({ "type": "AIVisualHP" })"));
    world.Build();
    Wavecity::AI* ai = world.SpawnEnemy(t, {0, 0, 5});
    auto* visual = ai->GetComponent<Wavecity::AIVisualHP>();
    struct Case {
        int hp;
        float scale;
    };
    // Scale runs from 0.5 to 1.5 with (hp - 1) / 10. Health 6 gives 0.5 of the way, so scale 1.0;
    // 11 reaches the end, and 20 is clamped to the same 1.5.
    for (Case c : {Case{1, 0.5f}, Case{6, 1.0f}, Case{11, 1.5f}, Case{20, 1.5f}}) {
        SCOPED_TRACE(c.hp);
        ai->GetDamageable()->SetupHp(c.hp);
        EXPECT_FLOAT_EQ(visual->Scale(), c.scale);
        EXPECT_FLOAT_EQ(ai->GetTransform().LocalScale().x, c.scale);
        float t01 = std::clamp((c.hp - 1) / 10.0f, 0.0f, 1.0f);
        Engine::Color shown = visual->GetColor();
        EXPECT_NEAR(shown.b, t01, 0.011f);
        EXPECT_NEAR(shown.r, 1 - t01, 0.011f);
    }
    // An override wins until it is cleared.
    Engine::Material flashMaterial;
    flashMaterial.name = "flash";
    flashMaterial.color = Engine::Color{0, 1, 0, 1};
    Engine::MaterialId flash = world.materials.Add(flashMaterial);
    visual->SetOverrideMaterial(flash);
    // Health changes while the override is on. The override has to survive that, and clearing it
    // has to show the red of health 1, not the colour of the last case.
    ai->GetDamageable()->SetupHp(1);
    EXPECT_EQ(visual->CurrentMat(), flash);
    // An empty material id is what clears the override.
    visual->SetOverrideMaterial({});
    EXPECT_NEAR(visual->GetColor().r, 1.0f, 0.011f);
}

TEST(AgentSounds, KillsWithinTheDelayPlayOneSound) {
    EnemyWorld world;
    Engine::TemplateRef t = world.Template("quiet", EnemyTemplate("Quiet", R"("maxSpeed": 0)", 1));
    world.Build();
    auto* sounds = world.scene.CreateObject("Sounds", world.root)->AddComponent<Wavecity::AiKillSounds>();
    sounds->minDelay = 0.2f;
    world.Tick();
    // Each of these enemies dies from a single point. Both kills land in the same frame, with no
    // tick between them, so the second falls within minDelay of the first and stays silent.
    world.SpawnEnemy(t, {0, 0, 5})->GetDamageable()->TakeDamages(1, nullptr, false);
    world.SpawnEnemy(t, {0, 0, -5})->GetDamageable()->TakeDamages(1, nullptr, false);
    EXPECT_EQ(sounds->playedCount, 1);
    // Fifteen ticks are 0.25 seconds, just past the 0.2 delay, so the next kill is heard.
    world.Tick(15);
    world.SpawnEnemy(t, {5, 0, 0})->GetDamageable()->TakeDamages(1, nullptr, false);
    EXPECT_EQ(sounds->playedCount, 2);
}

} // namespace
