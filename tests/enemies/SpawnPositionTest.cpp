// Where enemies appear: a circle around the character kept in a box on open ground; the valid tiles
// at a suitable distance on hand-designed maps, with the filters that always keep a few candidates.
#include "support/EnemyWorld.h"

#include "engine/core/Log.h"
#include "engine/scene/Transform.h"
#include "toolkit/random/Random.h"

#include <algorithm>
#include <cmath>
#include <vector>

using namespace EnemyTest;
using Engine::Vector3;
using Wavecity::DistanceToPoint;

namespace {

struct SpawnPositionFixture : ::testing::Test {
    EnemyWorld world;
    // The draws of the spawner's generator, as in the game.
    Toolkit::Random random{3};
    void SetUp() override {
        world.core.aiSpawningDef.spawnDistMin = 8;
        world.core.aiSpawningDef.spawnDistMax = 14;
        world.core.aiSpawningDef.spawnRectSize = {20, 4, 12};
        world.Build();
        world.player->GetTransform().SetPosition({5, 0, -3});
    }
};

TEST_F(SpawnPositionFixture, OpenGroundKeepsTheNormalCircleInsideTheBox) {
    const Vector3 c = world.PlayerPosition();
    int pulled = 0;
    for (int i = 0; i < 400; ++i) {
        Vector3 p = world.infinite->GetAiSpawnPos(random, nullptr);
        EXPECT_LE(std::fabs(p.x - c.x), 10 + 1e-4f);
        EXPECT_LE(std::fabs(p.z - c.z), 6 + 1e-4f);
        // The circle reaches beyond the box (8..14 against half sizes 10 and 6): those points are
        // pulled onto it, the others are left on the circle.
        if (std::fabs(std::fabs(p.z - c.z) - 6) < 1e-4f || std::fabs(std::fabs(p.x - c.x) - 10) < 1e-4f) {
            ++pulled;
            EXPECT_EQ(p.y, 0.0f);
        } else {
            float d = Vector3::Distance(p, c);
            EXPECT_GE(d, 8 - 1e-3f);
            EXPECT_LE(d, 14 + 1e-3f);
        }
    }
    EXPECT_GT(pulled, 100);
}

TEST_F(SpawnPositionFixture, OpenGroundRequestSetsTheDistanceWithoutTheBox) {
    const Vector3 q{-30, 0, 40};
    std::vector<DistanceToPoint> request{{5, q}};
    for (int i = 0; i < 50; ++i) {
        Vector3 p = world.infinite->GetAiSpawnPos(random, &request);
        EXPECT_NEAR(std::hypot(p.x - q.x, p.z - q.z), 5.0f, 1e-4f);
    }
    // An empty request list still skips the box.
    std::vector<DistanceToPoint> empty;
    bool outside = false;
    for (int i = 0; i < 100 && !outside; ++i) {
        Vector3 p = world.infinite->GetAiSpawnPos(random, &empty);
        outside = std::fabs(p.z - world.PlayerPosition().z) > 6 + 1e-3f;
    }
    EXPECT_TRUE(outside);
    // The boss's request puts it exactly at its offset.
    std::vector<DistanceToPoint> boss{{0, world.PlayerPosition() + Vector3{0, 0, 12}},
                                      {10, world.PlayerPosition()}};
    EXPECT_LT(Vector3::Distance(world.infinite->GetAiSpawnPos(random, &boss),
                                world.PlayerPosition() + Vector3{0, 0, 12}),
              1e-4f);
}

// Tiles on the x axis at the given distances from the character.
std::vector<Vector3> TilesAt(const Vector3& c, std::initializer_list<float> distances) {
    std::vector<Vector3> tiles;
    for (float d : distances)
        tiles.push_back(c + Vector3{d, 0, 0});
    return tiles;
}

// Every result of many draws, as distances from the character.
std::vector<float> Results(Wavecity::AISpawnPositionLogicLevelDesign& logic, Toolkit::Random& random,
                           const Vector3& c, const std::vector<DistanceToPoint>* request, int draws = 300) {
    std::vector<float> seen;
    for (int i = 0; i < draws; ++i) {
        float d = std::round(Vector3::Distance(logic.GetAiSpawnPos(random, request), c) * 100) / 100;
        if (std::find(seen.begin(), seen.end(), d) == seen.end()) seen.push_back(d);
    }
    std::sort(seen.begin(), seen.end());
    return seen;
}

TEST_F(SpawnPositionFixture, HandDesignedFiltersKeepEnoughCandidates) {
    const Vector3 c = world.PlayerPosition();
    struct Case {
        std::initializer_list<float> tiles;
        float nearDist, farDist;
        std::vector<float> expected;
    };
    Case cases[] = {
        // Near drops 2 and 4; far keeps indices 0..2 (6, 8, 10) and cuts 12.
        {{2, 4, 6, 8, 10, 12}, 5, 9, {6, 8, 10}},
        // Three tiles, all too near: the near filter removes one at most; the far filter none.
        {{1, 2, 3}, 5, 9, {2, 3}},
        // All too far: the far filter never cuts below three.
        {{20, 30, 40, 50}, 5, 9, {20, 30, 40}},
        {{6, 7, 8, 20}, 5, 9, {6, 7, 8}},
    };
    for (const Case& k : cases) {
        world.core.aiSpawningDef.spawnDistMin = k.nearDist;
        world.core.aiSpawningDef.spawnDistMax = k.farDist;
        world.levelDesign->SetElligibleSpawnPositions(TilesAt(c, k.tiles));
        EXPECT_EQ(Results(*world.levelDesign, random, c, nullptr), k.expected);
    }
}

TEST_F(SpawnPositionFixture, HandDesignedRequestsRingAndMinimumDistances) {
    const Vector3 c = world.PlayerPosition();
    world.levelDesign->SetElligibleSpawnPositions(TilesAt(c, {1, 2, 3, 5, 5.05f, 7, 9, 11}));
    // A ring of radius 5 around the character: the two tiles within 5.1, plus at least three.
    std::vector<DistanceToPoint> ring{{5, c}};
    EXPECT_EQ(Results(*world.levelDesign, random, c, &ring), (std::vector<float>{5, 5.05f, 7}));
    // The boss: preferred point 9 east of the character, no closer than 6 to the character.
    std::vector<DistanceToPoint> boss{{0, c + Vector3{9, 0, 0}}, {6, c}};
    EXPECT_EQ(Results(*world.levelDesign, random, c, &boss), (std::vector<float>{7, 9, 11}));
}

TEST_F(SpawnPositionFixture, CandidatesFollowTheCharacter) {
    const Vector3 c = world.PlayerPosition();
    world.levelDesign->SetElligibleSpawnPositions(TilesAt(c, {-12, -9, -6, 6, 9, 12}));
    world.core.aiSpawningDef.spawnDistMin = 4;
    world.core.aiSpawningDef.spawnDistMax = 7;
    ASSERT_EQ(world.levelDesign->elligibleSpawnPositionsSorted.size(), 6u);
    world.player->GetTransform().SetPosition(c + Vector3{12, 0, 0});
    world.Tick(40); // a refresh every half second
    EXPECT_NEAR(world.levelDesign->elligibleSpawnPositionsSorted[0].x, c.x + 12, 1e-4f);
    EXPECT_EQ(Results(*world.levelDesign, random, world.PlayerPosition(), nullptr),
              (std::vector<float>{6, 18, 21}));
}

TEST_F(SpawnPositionFixture, NoValidTileFallsBackToTheNormalDistance) {
    world.levelDesign->SetElligibleSpawnPositions({});
    Engine::LogCapture log;
    for (int i = 0; i < 20; ++i) {
        float d =
            Vector3::Distance(world.levelDesign->GetAiSpawnPos(random, nullptr), world.PlayerPosition());
        EXPECT_GE(d, 8 - 1e-3f);
        EXPECT_LE(d, 14 + 1e-3f);
    }
    EXPECT_TRUE(log.Contains("No eligible spawn position", Engine::LogLevel::Warning));
    // minSpawnPositions below 2 can filter every tile away: same fallback.
    world.levelDesign->minSpawnPositions = 0;
    world.levelDesign->SetElligibleSpawnPositions(TilesAt(world.PlayerPosition(), {1, 2}));
    float d = Vector3::Distance(world.levelDesign->GetAiSpawnPos(random, nullptr), world.PlayerPosition());
    EXPECT_GE(d, 8 - 1e-3f);
}

} // namespace
