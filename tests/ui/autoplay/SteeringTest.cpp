// The bot's choices on their own: where it steers among pickups, enemies, strikes, walls and the open
// way on, and which level-up card it takes.
#include "ui/autoplay/AutoplayBot.h"
#include "ui/autoplay/AutoplaySteering.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace Wavecity;
using Engine::Vector2;

// The angle between two directions in degrees, whatever their lengths: (1, 1) against (1, 0) has a
// dot product of 0.707 and gives 45. The clamp matters because rounding can push the product of
// two parallel vectors just past 1, where acos returns NaN.
float AngleTo(Vector2 dir, Vector2 toward) {
    const float d = Vector2::Dot(dir.Normalized(), toward.Normalized());
    return std::acos(std::clamp(d, -1.0f, 1.0f)) * 57.2958f;
}

TEST(AutoplaySteering, ChoosesByWhatIsAround) {
    const SteeringTuning tuning;
    struct Case {
        const char* name;
        std::function<void(SteeringScene&)> build;
        SteeringReason reason;
        // Wanted direction, and how far (degrees) the choice may be from it; or moving away from
        // `away` when `awayFrom`.
        Vector2 toward;
        // Not used by the cases that expect Idle, which must give exactly the zero direction.
        float tolerance;
    };
    const Case cases[] = {
        {"nothing around: stand", [](SteeringScene&) {}, SteeringReason::Idle, {}, 0},
        {"an experience gem to the east",
         [](SteeringScene& s) {
             s.pickups.push_back({{6, 0}, 0, 1});
         },
         SteeringReason::Pickup,
         {1, 0},
         12},
        {"the nearer of two gems weighs more",
         [](SteeringScene& s) {
             // The gems lie at right angles, 3 and 14 away. Splitting the difference would point
             // 45 degrees off north, which the tolerance of 35 rejects.
             s.pickups.push_back({{0, 3}, 0, 1});
             s.pickups.push_back({{-14, 0}, 0, 1});
         },
         SteeringReason::Pickup,
         {0, 1},
         35},
        {"a crowd to the east: away west",
         [](SteeringScene& s) {
             for (float y : {-1.0f, 0.0f, 1.0f})
                 s.enemies.push_back({{2.5f, y}, 0.5f, 1});
         },
         SteeringReason::Flee,
         {-1, 0},
         25},
        {"a gem behind a crowd: the crowd wins",
         [](SteeringScene& s) {
             // The gem and the crowd are both to the east, so fleeing gives up the gem. The wide
             // tolerance lets the bot slip away sideways but not turn toward either.
             s.pickups.push_back({{6, 0}, 0, 1});
             for (float y : {-1.0f, 0.0f, 1.0f})
                 s.enemies.push_back({{2.0f, y}, 0.5f, 1});
         },
         SteeringReason::Flee,
         {-1, 0},
         60},
        {"a lone enemy far away: close in on it",
         [](SteeringScene& s) {
             // Prey 20 away is chased, while prey 7 away in the next case is not: the distance at
             // which the bot stops closing in lies between the two.
             s.prey = Vector2{-20, 0};
         },
         SteeringReason::Hunt,
         {-1, 0},
         12},
        {"an enemy in range: stand and shoot",
         [](SteeringScene& s) {
             s.prey = Vector2{7, 0};
         },
         SteeringReason::Idle,
         {},
         0},
        {"off the floor: back onto it before the hunt",
         [](SteeringScene& s) {
             s.prey = Vector2{-20, 0};
             // Home is much nearer than the prey and at right angles to it, so the direction as
             // well as the reason shows which one won.
             s.home = Vector2{0, -4};
         },
         SteeringReason::Roam,
         {0, -1},
         12},
        {"a gem before the hunt",
         [](SteeringScene& s) {
             s.prey = Vector2{-20, 0};
             s.pickups.push_back({{0, 5}, 0, 1});
         },
         SteeringReason::Pickup,
         {0, 1},
         12},
        {"the open way north beats a gem south",
         [](SteeringScene& s) {
             // The goal and the gem lie in opposite directions, so no heading could satisfy both.
             s.goal = Vector2{0, 30};
             s.pickups.push_back({{0, -3}, 0, 1});
         },
         SteeringReason::Goal,
         {0, 1},
         12},
        {"a strike on the spot: out of it",
         [](SteeringScene& s) {
             // The strike's centre is about 0.7 from the bot, to the north-east. Heading for the
             // goal would be 135 degrees from the wanted way out, far beyond the tolerance.
             s.goal = Vector2{0, 30};
             s.strikes.push_back({{0.5f, 0.5f}, 2, 1});
         },
         SteeringReason::Flee,
         {-1, -1},
         70},
        {"a wall to the east: round it to reach the gem",
         [](SteeringScene& s) {
             s.pickups.push_back({{6, 0}, 0, 1});
             // Probe 0 points east, and 1 and 15 are its neighbours on either side. All three are
             // blocked well short of the gem, so the bot must turn aside yet still count the move
             // as going for the pickup.
             s.freeDistance[0] = 0.3f;
             s.freeDistance[1] = 0.4f;
             s.freeDistance[15] = 0.4f;
         },
         SteeringReason::Pickup,
         {1, 0},
         70},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a fresh scene, so whatever its builder does not set keeps the
        // default and nothing leaks from the case before.
        SteeringScene scene;
        c.build(scene);
        const SteeringChoice choice = ChooseSteering(scene, tuning);
        EXPECT_EQ(choice.reason, c.reason) << ReasonName(choice.reason);
        // Standing still has no direction, so the length and angle checks below cannot apply.
        if (c.reason == SteeringReason::Idle) {
            EXPECT_EQ(choice.direction, Vector2{});
            continue;
        }
        ASSERT_NEAR(choice.direction.Magnitude(), 1, 1e-4);
        EXPECT_LE(AngleTo(choice.direction, c.toward), c.tolerance)
            << choice.direction.x << ", " << choice.direction.y;
    }
}

TEST(AutoplaySteering, AWallAheadIsNeverTheChoiceWhenAnotherWayIsOpen) {
    SteeringTuning tuning;
    SteeringScene scene;
    scene.goal = Vector2{10, 0};
    scene.freeDistance[0] = 0.1f; // straight at the goal
    const SteeringChoice choice = ChooseSteering(scene, tuning);
    EXPECT_NE(choice.direction, ProbeDirection(0));
    // Avoiding the blocked probe is not enough, since turning back would do that too; the choice
    // must keep some headway east.
    EXPECT_GT(choice.direction.x, 0) << "still toward the goal";
}

TEST(AutoplaySteering, DangerGrowsNearerTheEnemiesAndStrikes) {
    SteeringTuning tuning;
    SteeringScene scene;
    scene.enemies.push_back({{0, 0}, 0.5f, 1});
    scene.strikes.push_back({{10, 0}, 1, 1});
    // Going from x = 1 to x = 3 leaves the enemy but nears the strike at x = 10, and the danger
    // must still fall.
    EXPECT_GT(DangerAt(scene, tuning, {1, 0}), DangerAt(scene, tuning, {3, 0}));
    // Far from both, the danger must be exactly zero, not merely small.
    EXPECT_EQ(DangerAt(scene, tuning, {0, 20}), 0);
    EXPECT_GT(DangerAt(scene, tuning, {10, 0}), DangerAt(scene, tuning, {1, 0})) << "a strike weighs more";
}

} // namespace
