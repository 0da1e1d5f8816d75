/*
 * Follows pickups from the drop to the catch: how many an enemy leaves, where they land, how they
 * fly to the character, and how pooled copies and section spawners behave. The registry places
 * pickups and gives them an auto-catcher where allowed, the catcher starts the catch, and its
 * event on arrival is where the gain is counted and the pickup handed back. SetupRun has to come
 * before a test spawns anything, except where the state before it is the subject. Chance is tested
 * by copying the run's generator and drawing the same values from the copy.
 */
#include "support/PickupsWorld.h"

#include "engine/render/ProceduralMotion.h"
#include "engine/render/TrailRenderer.h"
#include "run/pickups/BuffPickup.h"
#include "run/pickups/PickupSpawner.h"
#include "support/TestData.h"
#include "toolkit/random/RandomExtensions.h"

#include <gmock/gmock.h>

#include <cmath>
#include <limits>
#include <set>

namespace {

using namespace Wavecity;
using PickupsTest::Options;
using PickupsTest::PickupsWorld;

const Engine::Vector3 kAt{3, 0, -2};

// ---------------------------------------------------------------------------------------------------
// Drops of killed enemies

struct DropCase {
    const char* name;
    // Above zero, this count replaces the chance, and dropRate is then not used.
    int32_t forceCount;
    float dropRate;
    float lootRatio;
    PickupType type;
    int expected;
    // Whether the call may advance the run's generator. It is kept apart from the expected count
    // because a city coin enemy draws and still drops nothing.
    bool drawsChance;
};

TEST(PickupDrops, ForcedCountsTypesAndChance) {
    const DropCase cases[] = {
        {"three forced", 3, 0, 1, PickupType::PT_XP, 3, false},
        {"loot buff truncates 4.5", 3, 0, 1.5f, PickupType::PT_XP, 4, false},
        {"chest forced", 2, 0, 1, PickupType::PT_CHEST, 2, false},
        {"coin enemy drops nothing", 5, 1, 1, PickupType::PT_COIN, 0, false},
        {"city coin enemy drops nothing", 0, 1, 1, PickupType::PT_CITY_COIN, 0, true},
        {"certain chance", 0, 1, 1, PickupType::PT_XP, 1, true},
        {"no chance", 0, 0, 1, PickupType::PT_XP, 0, true},
        {"overflow to infinity", 10, 0, 3e38f, PickupType::PT_XP, 0, false},
        {"negative ratio", 4, 0, -1, PickupType::PT_XP, 0, false},
    };
    // Three forced at a ratio of 1.5 make 4.5, cut to 4. Ten at 3e38 exceed what a float holds and
    // become infinity, which gives no drops instead of a huge number, and a negative product gives
    // none either.
    for (const DropCase& c : cases) {
        SCOPED_TRACE(c.name);
        PickupsWorld w;
        w.SetupRun();
        w.registry->lootRatio = c.lootRatio;
        // A copy of the generator, compared after the call, shows whether anything was drawn. An
        // extra draw would shift later random results of a run with the same seed.
        Toolkit::Random before = w.runRandom;
        w.registry->SpawnPickup(kAt, c.forceCount, 0, w.dynamic, c.dropRate, c.type);
        EXPECT_EQ(int(w.LivePickups().size()), c.expected);
        // The registry's own list has to agree with what is in the scene, since it is the list
        // that later removal and catcher updates work from.
        EXPECT_EQ(int(w.registry->allPickup.size()), c.expected);
        if (!c.drawsChance)
            EXPECT_EQ(w.runRandom, before) << "a forced count draws no chance";
        else
            EXPECT_NE(w.runRandom, before);
    }
}

TEST(PickupDrops, ChanceIsScaledByTheLootRatio) {
    // dropRate 0.3 with a loot ratio of 2: a drop exactly when the drawn value is below 0.6.
    PickupsWorld w;
    w.SetupRun();
    w.registry->lootRatio = 2;
    int drops = 0;
    for (int i = 0; i < 200; ++i) {
        // The copy is taken anew before each roll and draws the value the registry is about to
        // draw, so the outcome is known exactly for each of the 200 rolls.
        Toolkit::Random probe = w.runRandom;
        const bool expected = Toolkit::RandomExtensions::MinMax(probe, 0.0f, 1.0f) < 0.6f;
        const size_t before = w.registry->allPickup.size();
        w.registry->SpawnPickup(kAt, 0, 0, w.dynamic, 0.3f, PickupType::PT_XP);
        const bool dropped = w.registry->allPickup.size() == before + 1;
        ASSERT_EQ(dropped, expected) << "roll " << i;
        drops += dropped;
    }
    // With a limit of 0.6, about 120 of 200 rolls drop. The wide band only guards against a
    // generator stuck on one side, as the exact check is made inside the loop.
    EXPECT_GT(drops, 80);
    EXPECT_LT(drops, 160);
}

TEST(PickupDrops, ForcedCountSaturatesFarBeyondThirtyTwoBits) {
    // The arguments are the ratio and then the count. Finite products too large for 32 bits stop
    // at the maximum, while infinity and NaN give 0, as does 0.2 times 3, which is cut from 0.6.
    EXPECT_EQ(PickupsController::ForcedDropCount(1, 3), 3);
    EXPECT_EQ(PickupsController::ForcedDropCount(1.5f, 3), 4);
    EXPECT_EQ(PickupsController::ForcedDropCount(1e30f, 5), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(PickupsController::ForcedDropCount(2.0f, std::numeric_limits<int32_t>::max()),
              std::numeric_limits<int32_t>::max());
    EXPECT_EQ(PickupsController::ForcedDropCount(std::numeric_limits<float>::infinity(), 1), 0);
    EXPECT_EQ(PickupsController::ForcedDropCount(std::nanf(""), 3), 0);
    EXPECT_EQ(PickupsController::ForcedDropCount(0.2f, 3), 0);
}

TEST(PickupDrops, WonBuffRollsPlaceBuffPickupsUpToTheLevelCap) {
    PickupsWorld w(PickupsTest::WithCore(R"("maxBuffPerLevel": 2, "popBuffInPickupChance": 1,)"));
    // The pool of buff pickups is built from these during SetupRun, so they have to be in place
    // before it.
    w.pending->availableBuffs = {&w.Buff("buffs/speed"), &w.Buff("buffs/loot")};
    w.SetupRun();
    ASSERT_EQ(w.registry->buffsLootPool.size(), 2u);
    EXPECT_EQ(w.registry->buffsLootPool[0].weight, 3);
    EXPECT_EQ(w.registry->buffsLootPool[0].element, w.Template("pickups/buff_speed"));

    // The buff chance is 1, so each of the three drops would bring a buff, but the level's cap of
    // 2 stops the third. The buffs come on top of the gems, which stay at three.
    w.registry->SpawnPickup(kAt, 3, 0, w.dynamic, 0, PickupType::PT_XP);
    EXPECT_EQ(w.registry->spawnedBuff, 2);
    int buffsPlaced = 0, gems = 0;
    for (Pickup* p : w.LivePickups())
        (p->type == PickupType::PT_BUFF ? buffsPlaced : gems)++;
    EXPECT_EQ(buffsPlaced, 2);
    EXPECT_EQ(gems, 3);

    // A new run starts its count over.
    w.SetupRun();
    EXPECT_EQ(w.registry->spawnedBuff, 0);
}

// ---------------------------------------------------------------------------------------------------
// Placing one pickup

TEST(PickupPlacement, ScatterDrawsAngleThenDistanceAndZeroRadiusDrawsNothing) {
    PickupsWorld w;
    w.SetupRun();
    // With a radius of 0 the pickup lands exactly on the spot and the generator is left untouched,
    // so placing without scatter does not disturb the random sequence.
    Toolkit::Random before = w.runRandom;
    Pickup* exact = w.registry->SpawnPickup(w.Template("pickups/chest"), w.dynamic, kAt, 0);
    ASSERT_NE(exact, nullptr);
    EXPECT_EQ(exact->GetTransform().Position(), kAt);
    EXPECT_EQ(w.runRandom, before);

    Toolkit::Random probe = w.runRandom;
    // The order matters: the angle over a full turn is drawn first, then the distance up to the
    // radius. Swapping the two would give other positions from the same seed.
    const float a = Toolkit::RandomExtensions::MinMax(probe, 0.0f, 6.2831855f);
    const float d = Toolkit::RandomExtensions::MinMax(probe, 0.0f, 2.5f);
    Pickup* scattered = w.registry->SpawnPickup(w.Template("pickups/chest"), w.dynamic, kAt, 2.5f);
    ASSERT_NE(scattered, nullptr);
    const Engine::Vector3 p = scattered->GetTransform().Position();
    EXPECT_NEAR(p.x, kAt.x + std::cos(a) * d, 1e-5f);
    EXPECT_FLOAT_EQ(p.y, kAt.y);
    EXPECT_NEAR(p.z, kAt.z + std::sin(a) * d, 1e-5f);
    // Equal states mean that the registry drew just what the copy did, with no further draw hidden
    // in the spawn.
    EXPECT_EQ(w.runRandom, probe) << "exactly two draws";
    EXPECT_EQ(scattered->Object().Parent(), w.dynamic);
}

TEST(PickupPlacement, OnlyPickupsThatAllowItGetAnAutoCatcher) {
    PickupsWorld w;
    w.SetupRun();
    Pickup* gem = w.registry->SpawnPickup(w.Template("pickups/xp"), w.dynamic, kAt, 0);
    Pickup* chest = w.registry->SpawnPickup(w.Template("pickups/chest"), w.dynamic, kAt, 0);
    ASSERT_TRUE(gem && chest);
    // The auto-catcher comes already linked to both sides, the run's catcher and its own pickup.
    // The chest's template does not allow one, so a chest waits to be touched.
    auto* autoCatcher = gem->GetComponent<PickupAutoCatcher>();
    ASSERT_NE(autoCatcher, nullptr);
    EXPECT_EQ(autoCatcher->catcher.Get(), w.catcher);
    EXPECT_EQ(autoCatcher->pickup.Get(), gem);
    EXPECT_EQ(chest->GetComponent<PickupAutoCatcher>(), nullptr);
}

TEST(PickupPlacement, SpawnerPickupBurstsIntoGroups) {
    struct Case {
        int32_t qty, group;
        std::vector<int32_t> expected;
    };
    const Case cases[] = {
        {25, 10, {10, 10, 5}}, {10, 10, {10}}, {3, 1, {1, 1, 1}}, {0, 10, {}}, {-4, 10, {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.qty);
        PickupsWorld w;
        w.SetupRun();
        Pickup* bag = w.registry->SpawnPickup(w.Template("pickups/bag"), w.dynamic, kAt, 0);
        ASSERT_NE(bag, nullptr);
        // The quantities are set on the spawned copy, so the shared template stays as it was.
        bag->qty = c.qty;
        bag->spawnGroupSizeMax = c.group;
        // Burst returns the number of groups, not of coins: 25 in groups of 10 give 10, 10 and a
        // remainder of 5, hence 3. Zero and negative quantities give none.
        EXPECT_EQ(w.registry->Burst(*bag), int32_t(c.expected.size()));
        std::vector<int32_t> got;
        // The bag is left out, as only the coins it released are counted. Their order in the list
        // is compared too, with the remainder last.
        for (Pickup* p : w.LivePickups())
            if (p != bag) {
                got.push_back(p->qty);
                EXPECT_EQ(p->type, PickupType::PT_COIN);
                EXPECT_LE(Engine::Vector3::Distance(p->GetTransform().Position(), kAt), 1.5f + 1e-5f);
            }
        EXPECT_EQ(got, c.expected);
    }
}

TEST(PickupPlacement, GroupSizeBelowOneIsReportedAndTakenAsOne) {
    PickupsWorld w;
    w.SetupRun();
    Pickup* bag = w.registry->SpawnPickup(w.Template("pickups/bag"), w.dynamic, kAt, 0);
    bag->qty = 2;
    // A group of 0 could never use up the quantity. Taken as 1, it releases the two coins one by
    // one, and the error in the log points at the bad data.
    bag->spawnGroupSizeMax = 0;
    Engine::LogCapture log;
    EXPECT_EQ(w.registry->Burst(*bag), 2);
    EXPECT_TRUE(log.Contains("spawnGroupSizeMax must be at least 1", Engine::LogLevel::Error));
}

// ---------------------------------------------------------------------------------------------------
// Catch and flight

TEST(PickupFlight, CompletesAtTheFirstFrameWithinHalfAUnit) {
    PickupsWorld w;
    w.SetupRun();
    Pickup* p = w.registry->SpawnPickup(w.Template("pickups/flyer"), w.dynamic, Engine::Vector3(6, 0, 0), 0);
    ASSERT_NE(p, nullptr);
    std::vector<Pickup*> caught;
    w.catcher->onCatchPickup.Subscribe(w.catcher, [&](Pickup& c) { caught.push_back(&c); });
    // Catch only starts the flight here. The pickup counts as caught from this moment, which keeps
    // it from being caught again on its way.
    w.catcher->Catch(*p);
    EXPECT_TRUE(p->Catched());
    EXPECT_TRUE(p->IsMoving());
    EXPECT_TRUE(caught.empty()) << "the gain comes on arrival, not on touch";

    // The raw pointer dangles once the pickup is destroyed on arrival, so the handle is what can
    // still be asked afterwards.
    const Engine::ComponentHandle<Pickup> handle(p);
    int frames = 0;
    // The limit of 600 frames keeps a pickup that never arrives from hanging the test.
    while (caught.empty() && frames < 600) {
        // Measured before the tick, because the decision to complete rests on the distance at the
        // start of the frame and the pickup may be gone after it.
        const float before =
            Engine::Vector3::Distance(p->GetTransform().Position(), w.character->GetTransform().Position());
        w.Tick();
        ++frames;
        // Within 0.5 at the start of a frame it completes in that frame, and not a frame earlier.
        ASSERT_EQ(caught.size(), before < Pickup::kCatchDistance ? 1u : 0u) << "frame " << frames;
        // Once caught, the pickup must not be read any more, so the speed limit is checked only
        // while it is still flying.
        if (caught.empty()) {
            EXPECT_LE(p->currentVelocity.Magnitude(), p->maxSpeed + 1e-4f);
        }
    }
    ASSERT_EQ(caught.size(), 1u);
    EXPECT_GT(frames, 40) << "it flew there";
    EXPECT_FALSE(handle) << "an unpooled pickup is destroyed once caught";
}

TEST(PickupFlight, WithoutSpeedOrTargetTheCatchCompletesAtOnce) {
    struct Case {
        const char* name;
        float maxSpeed;
        bool moveToTarget;
    };
    // A pickup that cannot move would never arrive and its gain would be lost. All three cases
    // therefore raise the event inside Catch, without a tick.
    for (const Case& c :
         {Case{"no speed", 0, true}, Case{"negative speed", -3, true}, Case{"no flight", 8, false}}) {
        SCOPED_TRACE(c.name);
        PickupsWorld w;
        w.SetupRun();
        Pickup* p =
            w.registry->SpawnPickup(w.Template("pickups/flyer"), w.dynamic, Engine::Vector3(6, 0, 0), 0);
        p->maxSpeed = c.maxSpeed;
        p->moveToTarget = c.moveToTarget;
        int caught = 0;
        w.catcher->onCatchPickup.Subscribe(w.catcher, [&](Pickup&) { ++caught; });
        w.catcher->Catch(*p);
        EXPECT_EQ(caught, 1);
        EXPECT_FALSE(p->IsMoving());
    }
}

TEST(PickupFlight, ZeroSteeringDurationSteersFullyWithoutDividingByZero) {
    PickupsWorld w;
    w.SetupRun();
    Pickup* p = w.registry->SpawnPickup(w.Template("pickups/flyer"), w.dynamic, Engine::Vector3(6, 0, 0), 0);
    // The steering strength depends on the time flown as a share of this duration, so 0 has to
    // count as the end of the curve. Without that the velocity would turn into NaN and the pickup
    // would never arrive.
    p->maxSteeringDuration = 0;
    int caught = 0;
    w.catcher->onCatchPickup.Subscribe(w.catcher, [&](Pickup&) { ++caught; });
    w.catcher->Catch(*p);
    w.Tick();
    const Engine::Vector3 v = p->currentVelocity;
    EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.z));
    EXPECT_NEAR(v.Magnitude(), p->maxSpeed, 1e-4f) << "the linear curve at its end steers at full strength";
    w.Tick(120);
    EXPECT_EQ(caught, 1);
}

TEST(PickupFlight, MagnetMakesEveryCatchFly) {
    PickupsWorld w;
    w.SetupRun();
    Pickup* p = w.registry->SpawnPickup(w.Template("pickups/xp"), w.dynamic, Engine::Vector3(5, 0, 0), 0);
    ASSERT_FALSE(p->moveToTarget);
    // The template itself does not fly. The magnet switches moveToTarget on for this copy at the
    // moment of the catch, so it has to be set before TryCatch.
    w.catcher->isMagnetToPickups = true;
    EXPECT_TRUE(w.catcher->TryCatch(p->Object()));
    EXPECT_TRUE(p->moveToTarget);
    EXPECT_TRUE(p->IsMoving());
    EXPECT_FALSE(w.catcher->TryCatch(p->Object())) << "never caught twice";
}

TEST(PickupFlight, TheGamesGemsAndCoinsTrailOnlyWhileTheMagnetPullsThem) {
    for (const char* id : {"xp_gem", "xp_gem_big", "coin", "city_coin"}) {
        SCOPED_TRACE(id);
        PickupsWorld w;
        const std::string copy = std::string("pickups/game_") + id;
        // The game's own template is copied under another name, so the test follows the shipped
        // data without clashing with the small templates of the test world.
        w.dir.Write("templates/" + copy + ".json",
                    TestSupport::ReadDataFile(std::string("templates/pickups/") + id + ".json"));
        w.SetupRun();
        int caught = 0;
        // Handing the pickup back to the registry on the catch is what returns it to its pool.
        // Without it the second spawn could not yield the same copy.
        w.catcher->onCatchPickup.Subscribe(w.catcher, [&](Pickup& c) {
            ++caught;
            w.registry->RemovePickup(&c);
        });
        Pickup* p = w.registry->SpawnPickup(w.Template(copy), w.dynamic, Engine::Vector3(5, 0, 0), 0);
        ASSERT_NE(p, nullptr);
        auto* trail = p->GetComponentInChildren<Engine::TrailRenderer>(true);
        ASSERT_NE(trail, nullptr);
        EXPECT_NE(p->GetComponentInChildren<Engine::ProceduralMotion>(true), nullptr) << "it bobs";
        EXPECT_FALSE(trail->IsEmitting()) << "lying on the ground";
        w.catcher->isMagnetToPickups = true;
        ASSERT_TRUE(w.catcher->TryCatch(p->Object()));
        EXPECT_TRUE(trail->IsEmitting()) << "pulled in";
        w.Tick(120);
        ASSERT_EQ(caught, 1);
        Pickup* again = w.registry->SpawnPickup(w.Template(copy), w.dynamic, Engine::Vector3(5, 0, 0), 0);
        // The same object also means that the trail pointer found earlier is still good, and that
        // its emission must have been switched off again after the flight.
        ASSERT_EQ(again, p) << "the pooled copy";
        EXPECT_FALSE(trail->IsEmitting()) << "taken again, it lies still";
    }
}

TEST(PickupPool, CaughtPooledPickupGoesBackAndComesOutFresh) {
    // A delay of 0.5 s is 30 frames, so the 40 ticks used below are enough for the auto-catcher to
    // act.
    PickupsWorld w(PickupsTest::WithCore(R"("autoPickupDelay": 0.5,)"));
    w.SetupRun();
    int caught = 0;
    w.catcher->onCatchPickup.Subscribe(w.catcher, [&](Pickup& c) {
        ++caught;
        w.registry->RemovePickup(&c);
    });
    Pickup* gem = w.registry->SpawnPickup(w.Template("pickups/xp"), w.dynamic, kAt, 0);
    ASSERT_NE(gem, nullptr);
    gem->qty = 7; // a burst changed it
    w.Tick(40);   // past the auto-pickup delay: the auto-catcher takes it
    ASSERT_EQ(caught, 1);
    EXPECT_TRUE(w.registry->allPickup.empty());
    // Pools are looked up by template. One free and none used means that the copy really went back
    // and was not merely hidden.
    const Toolkit::PoolsManager::Pool* pool = w.poolsManager->FindPool(w.Template("pickups/xp"));
    ASSERT_NE(pool, nullptr);
    EXPECT_EQ(pool->FreeCount(), 1u);
    EXPECT_EQ(pool->UsedCount(), 0u);
    EXPECT_FALSE(gem->Object().IsDestroying()) << "a pooled pickup rests in its pool";

    Pickup* again = w.registry->SpawnPickup(w.Template("pickups/xp"), w.dynamic, kAt, 0);
    ASSERT_EQ(again, gem) << "the same copy is handed out again";
    EXPECT_FALSE(again->Catched());
    // The 7 written before the catch must not survive, or a reused gem would pay out an earlier
    // burst's amount.
    EXPECT_EQ(again->qty, 2) << "the template's quantity";
    std::vector<PickupAutoCatcher*> autoCatchers;
    again->GetComponents(autoCatchers);
    ASSERT_EQ(autoCatchers.size(), 1u) << "its auto-catcher is reused, not doubled";
    EXPECT_FALSE(autoCatchers[0]->autoCatched);
    w.Tick(40);
    EXPECT_EQ(caught, 2) << "and it is caught again";
}

// ---------------------------------------------------------------------------------------------------
// Spawners in sections

// A section holding a spawner, instantiated under the dynamic container as a warm-up does. Each pool
// gets a template of its own (the database keeps a template once loaded).
Engine::SceneObject* AddSection(PickupsWorld& w, std::string_view pool, float radius = 0) {
    // The name is made from the pool's text and the radius in tenths, so the same content finds
    // its loaded template again and different content gets a file of its own.
    const std::string id =
        "section" + std::to_string(std::hash<std::string_view>{}(pool) ^ size_t(radius * 10));
    if (w.db->FindLoadedTemplate(id)) return Engine::Instantiate(w.db->GetTemplate(id), w.scene, w.dynamic);
    w.dir.Write("templates/" + id + ".json", R"({ "name": "Section", "children": [ { "name": "Spot",
        "position": [4, 0, 6], "rotation": [0, 45, 0],
        "components": [ { "type": "PickupSpawner", "randomRadius": )" +
                                                 std::to_string(radius) + R"(, "pickupToSpawn": [ )" +
                                                 std::string(pool) + R"( ] } ] } ] })");
    return Engine::Instantiate(w.db->GetTemplate(id), w.scene, w.dynamic);
}

TEST(PickupSpawners, QuantityCoversItsRangeInclusive) {
    PickupsWorld w;
    w.SetupRun();
    std::set<int32_t> seen;
    // With four possible quantities, 120 draws make it practically certain that both ends, 2 and
    // 5, turn up if they can.
    for (int i = 0; i < 120; ++i) {
        Engine::SceneObject* section = AddSection(w, R"({ "element": { "prefab": "pickups/chest",
            "contentQtyMin": 2, "contentQtyMax": 5 }, "weight": 1 })");
        std::vector<Pickup*> placed = w.LivePickups(section);
        ASSERT_EQ(placed.size(), 1u);
        EXPECT_EQ(placed[0]->Object().Parent(), section) << "under the spawner's parent";
        // The spot's position is used but its 45 degree turn is not: the pickup stands unrotated
        // whatever way the spawner faces.
        EXPECT_EQ(placed[0]->GetTransform().Position(), Engine::Vector3(4, 0, 6));
        EXPECT_EQ(placed[0]->GetTransform().Rotation(), Engine::Quaternion::Identity());
        seen.insert(placed[0]->qty);
        w.scene.Destroy(section);
    }
    EXPECT_EQ(seen, (std::set<int32_t>{2, 3, 4, 5}));
}

TEST(PickupSpawners, NothingWithoutRegistryEmptyPoolOrTemplate) {
    PickupsWorld w;
    {
        Engine::LogCapture log;
        w.dir.Write("templates/lonely.json", R"({ "name": "Lonely", "children": [ { "name": "Spot",
            "components": [ { "type": "PickupSpawner", "pickupToSpawn": [ { "element": { "prefab": "pickups/chest" } } ] } ] } ] })");
        // Instantiated without a parent, the spawner finds no registry above it. It reports that
        // and places nothing.
        Engine::SceneObject* outside = Engine::Instantiate(w.db->GetTemplate("lonely"), w.scene, nullptr);
        EXPECT_TRUE(
            log.Contains("Missing pickup controller in PickupSpawner parents", Engine::LogLevel::Error));
        EXPECT_TRUE(w.LivePickups(outside).empty());
    }
    // An empty pool and an entry without a prefab are both accepted as "nothing here".
    EXPECT_TRUE(w.LivePickups(AddSection(w, "")).empty());
    EXPECT_TRUE(
        w.LivePickups(AddSection(w, R"({ "element": { "contentQtyMin": 3 }, "weight": 1 })")).empty());
}

TEST(PickupSpawners, PlacedWhileTheRunIsBuiltWithoutTouchingItsGeneratorOrAStaleCatcher) {
    // The first run: sections are made before the registry ever had a catcher.
    PickupsWorld w(PickupsTest::WithCore(R"("autoPickupDistance": 0.5,)"));
    // Only PrepareRun is called, not the full setup, which gives the state in which sections are
    // built: the registry has its generator but no catcher.
    w.registry->PrepareRun(w.runRandom);
    Toolkit::Random before = w.runRandom;
    Engine::SceneObject* section = AddSection(
        w, R"({ "element": { "prefab": "pickups/coin", "contentQtyMin": 4, "contentQtyMax": 4 } })", 3);
    ASSERT_EQ(w.LivePickups(section).size(), 1u);
    // The radius of 3 makes the spawner draw its scatter, so an unchanged run generator proves
    // that the draws came from elsewhere. The layout of sections thus cannot shift the drops of
    // the run.
    EXPECT_EQ(w.runRandom, before) << "a section's spawner scatters with its own generator";
    Pickup* coin = w.LivePickups(section)[0];
    auto* autoCatcher = coin->GetComponent<PickupAutoCatcher>();
    ASSERT_NE(autoCatcher, nullptr);
    EXPECT_EQ(autoCatcher->catcher.Get(), nullptr);
    w.Tick(5);
    EXPECT_FALSE(autoCatcher->autoCatched) << "with no catcher yet the rules wait";

    // The character exists: the registry hands its catcher to what the sections placed.
    w.buffs->Setup(w.pending);
    // Setup also reaches back to the auto-catchers of pickups already placed. Without this they
    // would keep an empty catcher and never come to the character.
    w.registry->Setup(w.runRandom, w.catcher, w.buffs);
    EXPECT_EQ(autoCatcher->catcher.Get(), w.catcher);
    int caught = 0;
    w.catcher->onCatchPickup.Subscribe(w.catcher, [&](Pickup& p) {
        EXPECT_EQ(p.qty, 4);
        ++caught;
    });
    w.Tick();
    EXPECT_EQ(caught, 1) << "farther than autoPickupDistance: it comes to the character";

    // The next run's warm-up: the previous catcher is gone and the registry does not keep it.
    w.scene.Destroy(w.character);
    // The tick completes the destruction, so that the registry's old catcher is really gone when
    // the next run is prepared.
    w.Tick();
    Toolkit::Random nextRun(99);
    w.registry->PrepareRun(nextRun);
    EXPECT_EQ(w.registry->Catcher(), nullptr);
    Engine::SceneObject* next = AddSection(w, R"({ "element": { "prefab": "pickups/coin" } })", 3);
    ASSERT_EQ(w.LivePickups(next).size(), 1u);
    EXPECT_EQ(w.LivePickups(next)[0]->GetComponent<PickupAutoCatcher>()->catcher.Get(), nullptr);
    // A few frames with no catcher have to pass without the auto-catcher reaching for the one that
    // was destroyed.
    w.Tick(3);
}

// ---------------------------------------------------------------------------------------------------
// The loot buff

TEST(PickupLootBuff, RatioFollowsTheBuffAndStopResetsItToOne) {
    PickupsWorld w;
    w.SetupRun();
    const BuffDef& loot = w.Buff("buffs/loot");
    const BuffDef& big = w.Buff("buffs/loot_big");
    const BuffDef& speed = w.Buff("buffs/speed");
    // The buffs are started only after Go, and the registry's ratio changes as soon as StartBuff
    // returns, with no tick between.
    w.buffs->Go();
    w.buffs->StartBuff(loot, nullptr);
    EXPECT_FLOAT_EQ(w.registry->lootRatio, 1.5f);
    w.buffs->StartBuff(speed, nullptr);
    EXPECT_FLOAT_EQ(w.registry->lootRatio, 1.5f) << "other buffs leave it alone";
    w.buffs->StartBuff(big, nullptr);
    EXPECT_FLOAT_EQ(w.registry->lootRatio, 3);
    // The small buff lasts 8 s, or 480 frames, and five more make sure that it has stopped. Any
    // loot buff that stops sets the ratio to 1, whatever the others would give.
    w.Tick(8 * 60 + 5); // the small loot buff runs out first
    EXPECT_NE(w.buffs->FindPending(big), nullptr);
    EXPECT_FLOAT_EQ(w.registry->lootRatio, 1) << "even while another loot buff still runs";

    w.SetupRun();
    EXPECT_FLOAT_EQ(w.registry->lootRatio, 1);
}

TEST(PickupBuffPickup, CarriesItsBuffAndIsABuffPickup) {
    PickupsWorld w;
    w.SetupRun();
    Pickup* p = w.registry->SpawnPickup(w.Template("pickups/buff_speed"), w.dynamic, kAt, 0);
    // The registry returns the base type, so the cast proves that the template built the derived
    // pickup, the one that carries the buff.
    auto* buffPickup = dynamic_cast<BuffPickup*>(p);
    ASSERT_NE(buffPickup, nullptr);
    EXPECT_EQ(p->type, PickupType::PT_BUFF);
    EXPECT_EQ(buffPickup->buff.Get(), &w.Buff("buffs/speed"));
}

} // namespace
