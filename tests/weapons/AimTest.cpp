// Target choice and turning of the weapons' aim: the enemy finder's growing spheres, the range test,
// every aim type, limited turning with and without a perfect-target requirement, and zero directions.
#include "support/WeaponsWorld.h"

#include "engine/math/Mathf.h"
#include "weapons/AimAuto.h"
#include "weapons/WeaponAim.h"

#include <cmath>
#include <set>

using namespace WeaponsTest;
using Wavecity::AimType;

namespace {

// A weapon aim on a holder under the character, in a small world stepped by hand. Tests call
// Prepare for the kind of aim, then Frame for each update; those about the finder alone drive
// world.aimHelper directly.
struct AimFixture : ::testing::Test {
    WeaponsWorld world;
    Engine::SceneObject* holder = nullptr;
    Wavecity::WeaponAim* aim = nullptr;

    void SetUp() override {
        holder = world.scene.CreateObject("Holder", world.character);
        aim = holder->AddComponent<Wavecity::WeaponAim>();
        // A fixed seed makes the random aims draw the same sequence on each run, so a failure can
        // be repeated.
        world.aimHelper->random = Toolkit::Random(11);
        // The queries see the colliders once a step has run.
        world.Tick();
    }
    // Starts from a fresh AimDef, so settings of an earlier case do not linger. A speed of -1
    // stands for turning without a limit, as the "instant" turning case relies on. The distances 4
    // and 8 bound how far away a made-up target point lies; the tests below check against these
    // same numbers.
    void Prepare(AimType type, float maxSpeed = -1, float radius = 20) {
        Wavecity::AimDef def;
        def.type = type;
        def.aimMaxSpeed = maxSpeed;
        def.aimAutoRadius = radius;
        def.rndMinDist = 4;
        def.rndMaxDist = 8;
        aim->SetAimDef(def);
    }
    // One frame: a step so that new enemies are in the collision world, the finder's pass, then the aim.
    void Frame() {
        world.Tick();
        world.aimHelper->CollectCandidates();
        aim->UpdateAim();
    }
    Vector3 Forward() const { return holder->GetTransform().Forward(); }
};

// The finder searches spheres of radius 5, 10, 15 and so on, adding what each one finds to a
// single list without removing repeats. It stops once the list is long enough or the next sphere
// would pass maxRadius.
TEST_F(AimFixture, GrowingSpheresStopAtTheFirstThatFindsEnough) {
    Wavecity::AI* near = world.SpawnEnemy({7, 0, 0});
    Wavecity::AI* far = world.SpawnEnemy({0, 0, 12});
    world.Tick();
    world.aimHelper->CollectCandidates();
    // 5 finds nothing, 10 only the first (one entry), 15 both: the first is listed twice.
    ASSERT_EQ(world.aimHelper->inRangeAis.size(), 3u);
    EXPECT_EQ(world.aimHelper->inRangeAis[0].Get(), near);
    EXPECT_EQ(world.aimHelper->inRangeAis[1].Get(), near);
    EXPECT_EQ(world.aimHelper->inRangeAis[2].Get(), far);

    // The list was full before this call, so the empty result also shows that each pass starts
    // over and keeps no enemies from the last one.
    world.aimHelper->maxRadius = 4;
    world.aimHelper->CollectCandidates();
    EXPECT_TRUE(world.aimHelper->inRangeAis.empty()) << "no sphere fits below the first step";

    world.aimHelper->maxRadius = 30;
    // With the search switched off the pass has to clear the list too, otherwise the weapons would
    // go on aiming at enemies found earlier.
    world.aimHelper->SetFindTarget(false);
    world.aimHelper->CollectCandidates();
    EXPECT_TRUE(world.aimHelper->inRangeAis.empty());
    EXPECT_EQ(world.aimHelper->GetNearestAI({}, 100), nullptr);
}

TEST_F(AimFixture, RangeIsMeasuredToTheEnemysSurfaceAndExcludesTheLimit) {
    Wavecity::AI* ai = world.SpawnEnemy({0, 0, 6});
    world.Tick();
    world.aimHelper->CollectCandidates();
    const float radius = ai->GetCollisionRadius();
    ASSERT_GT(radius, 0);
    // The range test takes the squared radius off the squared distance, so at distance 6 the limit
    // is the root of 36 - r². A radius of 0.5 would give about 5.98, not the 5.5 of a plain
    // subtraction. The small step of 0.01 above it must already find the enemy.
    const float limit = std::sqrt(36 - radius * radius);
    EXPECT_EQ(world.aimHelper->GetNearestAI({}, limit), nullptr) << "exactly at the limit is out of range";
    EXPECT_EQ(world.aimHelper->GetNearestAI({}, limit + 0.01f), ai);
}

TEST_F(AimFixture, NearestPicksTheClosestAndRandomOnlyThoseInRange) {
    Wavecity::AI* a = world.SpawnEnemy({3, 0, 0});
    Wavecity::AI* b = world.SpawnEnemy({0, 0, -4});
    Wavecity::AI* far = world.SpawnEnemy({0, 0, 25});
    world.aimHelper->targetResultsCount = 100; // every sphere, so that the far one is listed too
    world.Tick();
    world.aimHelper->CollectCandidates();
    EXPECT_EQ(world.aimHelper->GetNearestAI({}, 50), a);
    // The distance is measured from the point passed in, not from the character: from (0, 0, 20)
    // the far enemy is 5 away, while the one at (3, 0, 0) is about 20.2 away.
    EXPECT_EQ(world.aimHelper->GetNearestAI({0, 0, 20}, 50), far);
    std::set<Wavecity::AI*> drawn;
    for (int i = 0; i < 50; ++i)
        drawn.insert(world.aimHelper->GetRandomAi({}, 10));
    // Comparing whole sets checks both directions: the enemy at 25 is not drawn with range 10, and
    // fifty draws reach each of the two near ones.
    EXPECT_EQ(drawn, (std::set<Wavecity::AI*>{a, b}));
    // From (0, 0, 100) the closest listed enemy is still 75 away, so nothing is left to draw from
    // and the result is null.
    EXPECT_EQ(world.aimHelper->GetRandomAi({0, 0, 100}, 10), nullptr);
}

TEST_F(AimFixture, NearestAimFacesTheEnemyOrKeepsTheLastMoveDirection) {
    Prepare(AimType::AIM_AUTO_NEAR);
    aim->SetMoveDir({-1, 0, 0});
    // The point is taken ahead of where the weapon pointed when it chose: settled after a frame.
    Frame();
    Frame();
    EXPECT_FALSE(aim->HasTarget());
    EXPECT_NEAR(YawBetween({-1, 0, 0}, Forward()), 0, 0.01f);
    // With nobody to aim at, the target point is made up: 10 units straight ahead of the weapon.
    // HasTarget stays false, so the point alone does not mean there is something to shoot at.
    const Vector3 ahead = holder->GetTransform().Position() + Forward() * 10;
    EXPECT_NEAR(Vector3::Distance(aim->GetTarget(), ahead), 0, 0.01f);

    // Stopping keeps the last direction of travel.
    aim->SetMoveDir(Vector3::Zero());
    Frame();
    EXPECT_NEAR(YawBetween({-1, 0, 0}, Forward()), 0, 0.01f);

    Wavecity::AI* ai = world.SpawnEnemy({5, 0, 5});
    Frame();
    EXPECT_TRUE(aim->HasTarget());
    EXPECT_NEAR(YawBetween({1, 0, 1}, Forward()), 0, 0.01f);
    // An exact comparison, because the target is now the enemy's own position and not a point
    // worked out along the aim.
    EXPECT_EQ(aim->GetTarget(), ai->GetTransform().Position());
}

// One fixed aim: angleAdd and the expected yaw are in degrees, and yaw is counted from +z, with +x
// at 90.
struct FixedAimCase {
    const char* name;
    AimType type;
    float angleAdd;
    Vector3 moveDir;
    float expectedYawFromForward;
};

TEST_F(AimFixture, FixedAimsPointAlongTheirDirectionAndAlwaysHaveATarget) {
    // The move aim adds its angle to the direction of travel: +x is 90, and 90 - 45 = 45. The
    // constant aim ignores travel, so it stays at 30 although the character moves along +x. With
    // no movement yet, the move aim falls back to +z, which is yaw 0.
    const FixedAimCase cases[] = {
        {"move", AimType::AIM_FORWARD_MOVE, 0, {1, 0, 0}, 90},
        {"move with angle", AimType::AIM_FORWARD_MOVE, -45, {1, 0, 0}, 45},
        {"move before moving", AimType::AIM_FORWARD_MOVE, 0, {0, 0, 0}, 0},
        {"constant", AimType::AIM_CONSTANT, 30, {1, 0, 0}, 30},
        {"constant backwards", AimType::AIM_CONSTANT, 180, {0, 0, 0}, 180},
    };
    for (const FixedAimCase& c : cases) {
        SCOPED_TRACE(c.name);
        Prepare(c.type);
        // Copies the definition Prepare has just set, changes one value and hands it back through
        // SetAimDef, so the aim takes it in the usual way.
        Wavecity::AimDef def = aim->aimDef;
        def.constantAngleAdd = c.angleAdd;
        aim->SetAimDef(def);
        aim->moveDir = c.moveDir;
        Frame();
        EXPECT_TRUE(aim->HasTarget());
        // DeltaAngle takes the shorter way round, so the backwards case passes whether the yaw is
        // reported as 180 or -180; a plain difference would give 360 for the latter.
        EXPECT_NEAR(
            std::fabs(Engine::Mathf::DeltaAngle(YawBetween({0, 0, 1}, Forward()), c.expectedYawFromForward)),
            0, 0.05f);
        const Vector3 offset = aim->GetTarget() - holder->GetTransform().Position();
        // The point's distance lies between rndMinDist and rndMaxDist, the 4 and 8 from Prepare;
        // the thousandth on either side absorbs float rounding.
        EXPECT_GE(offset.Magnitude(), 4 - 1e-3f);
        EXPECT_LE(offset.Magnitude(), 8 + 1e-3f);
        EXPECT_NEAR(YawBetween(Forward(), offset), 0, 0.05f) << "the aimed point lies along the aim";
    }
}

// Here the angle is a step per update and not an offset: each frame turns on from where the last
// one ended, giving 10, 20 and 30 degrees. It depends on the number of updates, not on the time
// passed.
TEST_F(AimFixture, ForwardOfTheCharacterAdvancesByItsAngleEveryUpdate) {
    Prepare(AimType::AIM_FORWARD_CHAR);
    Wavecity::AimDef def = aim->aimDef;
    def.constantAngleAdd = 10;
    aim->SetAimDef(def);
    for (int i = 1; i <= 3; ++i) {
        Frame();
        EXPECT_NEAR(YawBetween({0, 0, 1}, Forward()), 10.0f * float(i), 0.05f);
    }
}

TEST_F(AimFixture, RandomAimsHaveATargetWithoutEnemies) {
    for (AimType type : {AimType::AIM_RANDOM, AimType::AIM_AUTO_RANDOM_AI}) {
        Prepare(type);
        std::set<int> yaws;
        for (int i = 0; i < 20; ++i) {
            Frame();
            EXPECT_TRUE(aim->HasTarget());
            const float yaw = holder->GetTransform().EulerAngles().y;
            const float whole = std::round(yaw);
            EXPECT_NEAR(yaw, whole, 0.01f) << "a whole number of degrees";
            // The remainder folds a yaw that rounds to 360 back to 0, so the same direction is not
            // counted twice.
            yaws.insert(int(whole) % 360);
            const float d = Vector3::Distance(aim->GetTarget(), holder->GetTransform().Position());
            EXPECT_GE(d, 4 - 1e-3f);
            EXPECT_LE(d, 8 + 1e-3f);
        }
        // More than five different yaws in twenty frames shows that the direction is drawn again
        // and again instead of being chosen once.
        EXPECT_GT(yaws.size(), 5u);
    }
    // Spawned after the loop on purpose: until now the random enemy aim had nobody to choose and
    // fell back to random directions. With one enemy in range, that enemy's position is the
    // target.
    Wavecity::AI* ai = world.SpawnEnemy({0, 0, -6});
    Prepare(AimType::AIM_AUTO_RANDOM_AI);
    Frame();
    EXPECT_TRUE(aim->HasTarget());
    EXPECT_EQ(aim->GetTarget(), ai->GetTransform().Position());
}

// Times for one turning setup, counted from the moment the case begins. The two differ when the
// aim reports a target before it has finished turning.
struct TurnCase {
    const char* name;
    float maxSpeed;
    bool perfect;
    float firstTargetTime; // seconds until it reports a target
    float facingTime;      // seconds until it faces the enemy
};

TEST_F(AimFixture, LimitedTurningAndPerfectTarget) {
    // The enemy stands straight behind, so the turn is 180 degrees: 180 / 90 = 2 seconds. With a
    // perfect target required, the aim reports one only after that turn; without it, at once,
    // while still turning.
    const TurnCase cases[] = {
        {"90 deg/s, perfect", 90, true, 2, 2},
        {"90 deg/s, loose", 90, false, 0, 2},
        {"instant", -1, true, 0, 0},
    };
    world.SpawnEnemy({0, 0, -8});
    for (const TurnCase& c : cases) {
        SCOPED_TRACE(c.name);
        Prepare(AimType::AIM_AUTO_NEAR, c.maxSpeed);
        Wavecity::AimDef def = aim->aimDef;
        def.perfectTarget = c.perfect;
        aim->SetAimDef(def);
        // The previous case ended facing the enemy. Without this reset the next one would start
        // with the turn already done and its times would come out near zero.
        aim->lastRotation = Engine::Quaternion::Identity();
        // -1 means not seen yet. If an event never comes, the value stays -1 and misses the
        // expected time by about a second, so the check fails.
        double firstTarget = -1, facing = -1;
        const double start = world.Now();
        // Stops as soon as both moments are known. 200 frames are about 3.3 seconds, enough for
        // the longest expected turn of 2.
        for (int frame = 0; frame < 200 && (firstTarget < 0 || facing < 0); ++frame) {
            Frame();
            const double t = world.Now() - start;
            if (firstTarget < 0 && aim->HasTarget()) firstTarget = t;
            if (facing < 0 && std::fabs(YawBetween({0, 0, -1}, Forward())) < 0.01f) facing = t;
        }
        // The first frame's turn happens one frame in.
        EXPECT_NEAR(firstTarget, c.firstTargetTime + 1.0 / 60, 1.5 / 60);
        EXPECT_NEAR(facing, c.facingTime + 1.0 / 60, 1.5 / 60);
    }
}

TEST_F(AimFixture, SweepSwingsAroundTheTurnedDirectionWhileOnTarget) {
    world.SpawnEnemy({0, 0, 8});
    Prepare(AimType::AIM_AUTO_NEAR);
    Wavecity::AimDef def = aim->aimDef;
    def.aimSpread = true;
    def.aimSpreadAngle = 20;
    def.aimSpreadSpeed = 3;
    aim->SetAimDef(def);
    float lowest = 0, highest = 0;
    // 180 frames are three seconds, time enough for the swing to reach both of its ends. The
    // extremes start at 0, the direction of the enemy.
    for (int i = 0; i < 180; ++i) {
        Frame();
        const float yaw = YawBetween({0, 0, 1}, Forward());
        lowest = std::min(lowest, yaw);
        highest = std::max(highest, yaw);
        // Were the swing written into lastRotation, the next frame would turn from a swept
        // direction and the error would build up.
        EXPECT_NEAR(YawBetween({0, 0, 1}, aim->lastRotation * Vector3::Forward()), 0, 0.01f)
            << "the turning memory holds the unswept direction";
    }
    // Frames sample the swing at steps and may miss its exact peak, hence half a degree of
    // tolerance.
    EXPECT_NEAR(lowest, -20, 0.5f);
    EXPECT_NEAR(highest, 20, 0.5f);
}

TEST_F(AimFixture, ZeroDirectionsNeverProduceNaN) {
    aim->SetMoveDir(Vector3::Zero());
    EXPECT_EQ(aim->lastValidAimDir, Vector3(0, 0, 1));
    aim->SetMoveDir({1e-6f, 0, 0});
    EXPECT_EQ(aim->lastValidAimDir, Vector3(0, 0, 1)) << "too small to be a direction";
    for (AimType type : {AimType::AIM_AUTO_NEAR, AimType::AIM_FORWARD_MOVE, AimType::AIM_FORWARD_CHAR,
                         AimType::AIM_CONSTANT}) {
        // The limited speed sends these aims through the gradual turn as well, where a zero
        // direction would be just as harmful as in an instant one.
        Prepare(type, 90);
        // Written past SetMoveDir, which has just been shown to refuse such values, so that the
        // update itself has to cope with a zero fallback.
        aim->lastValidAimDir = Vector3::Zero();
        Frame();
        const Engine::Quaternion q = holder->GetTransform().Rotation();
        EXPECT_FALSE(std::isnan(q.x) || std::isnan(q.y) || std::isnan(q.z) || std::isnan(q.w));
        const Vector3 t = aim->GetTarget();
        EXPECT_FALSE(std::isnan(t.x) || std::isnan(t.y) || std::isnan(t.z));
    }
    // An enemy exactly on the weapon gives no direction either.
    world.SpawnEnemy(holder->GetTransform().Position());
    // The vector from the weapon to this enemy has length zero, and normalising it would divide by
    // zero. The enemy still counts as a target; only the rotation has nothing to follow.
    Prepare(AimType::AIM_AUTO_NEAR);
    Frame();
    EXPECT_TRUE(aim->HasTarget());
    EXPECT_FALSE(std::isnan(holder->GetTransform().Rotation().w));
}

TEST_F(AimFixture, TheAimFindsItsAdapterAndTheCharactersFinder) {
    // Nothing in SetUp assigns these links: adding the aim under the character is enough for it to
    // get its adapter, and the adapter the character's finder. The search is centred on the
    // holder.
    Wavecity::AimAuto* adapter = aim->autoAim.Get();
    ASSERT_NE(adapter, nullptr);
    EXPECT_EQ(adapter->aimHelper.Get(), world.aimHelper);
    EXPECT_EQ(adapter->aimCenter.Get(), holder);
    EXPECT_EQ(world.aimHelper->maxRadius, 30) << "read from the character's tuning";
}

} // namespace
