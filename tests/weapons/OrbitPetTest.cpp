// The orbit ring (its spacing, its rebuilds, and members that finish by themselves and go to someone
// else), and pets (follow, bite rate under rage, teleport back only onto free ground, the pet weapon's
// count).
#include "support/WeaponTemplates.h"
#include "support/WeaponsWorld.h"

#include "engine/math/Mathf.h"
#include "engine/physics/BoxCollider.h"
#include "player/Player.h"
#include "stats/BuffDef.h"
#include "weapons/Pet.h"
#include "weapons/ProjectileOrbiting.h"
#include "weapons/WeaponConstantOrbitingProjectiles.h"
#include "weapons/WeaponHandlerSimple.h"
#include "weapons/WeaponPets.h"
#include "weapons/WeaponsContainerSimple.h"

#include <cmath>

using namespace WeaponsTest;

namespace {

// An angular speed of 0 keeps members where they were launched, so their angles can be read at any
// time, and a duration of 0 keeps them from ending by themselves.
constexpr std::string_view kBladeJson = R"({ "name": "Blade", "layer": "PlayerProjectile", "components": [
    { "type": "PooledObject" },
    { "type": "ProjectileOrbiting", "angularSpeedUp": { "defaultValue": 0 }, "radius": 2, "duration": 0,
      "disableDuration": 0.05 } ] })";

struct RingFixture : ::testing::Test {
    WeaponsWorld world;
    Wavecity::WeaponsContainerSimple* container = nullptr;
    Engine::TemplateRef blade;
    // Numbers the ring templates, since one test may add several rings with different counts and
    // each needs a template name of its own.
    int rings = 0;

    void SetUp() override {
        container = world.scene.CreateObject("Weapons", world.character)
                        ->AddComponent<Wavecity::WeaponsContainerSimple>();
        blade = world.Template("test_blade", kBladeJson);
    }
    // Builds the weapon's JSON around the given count and blade template and adds it through the
    // container, as the game adds weapons. The ring is filled by the time this returns; no step is
    // needed. The count passes through as a fraction, so 2.9 reaches the weapon as 2.9.
    Wavecity::WeaponConstantOrbitingProjectiles* AddRing(float count,
                                                         std::string_view blades = "test_blade") {
        const std::string json = R"({ "name": "Ring", "components": [
            { "type": "WeaponConstantOrbitingProjectiles", "projectilePrefab": ")" +
                                 std::string(blades) + R"(", "projectileCount": { "defaultValue": )" +
                                 std::to_string(count) + R"( } } ] })";
        auto t = world.Template("test_ring_" + std::to_string(++rings), json);
        // An unchecked cast: it holds because the template written above has exactly this weapon
        // type.
        return static_cast<Wavecity::WeaponConstantOrbitingProjectiles*>(
            container->AddWeapon(t, world.Stats({}))->GetWeapon());
    }
    // Angles of the ring's members around the character, in launch order, in [0, 360).
    std::vector<float> Angles(const Wavecity::WeaponConstantOrbitingProjectiles& ring) const {
        std::vector<float> out;
        const Vector3 c = ring.GetTransform().Position();
        for (const auto& h : ring.projectiles) {
            const Vector3 d = h->GetTransform().Position() - c;
            // The thousandth of a degree is added before wrapping: a member at 0 that comes out as
            // -0.0001 through rounding would otherwise wrap to 359.9999. With it the result is
            // 0.0009, well inside the tests' tolerance of 0.01.
            out.push_back(Engine::Mathf::Repeat(std::atan2(d.z, d.x) * Engine::Mathf::Rad2Deg + 1e-3f, 360));
        }
        return out;
    }
};

struct SpacingCase {
    float count;
    std::vector<float> angles;
};

TEST_F(RingFixture, MembersStartAtWholeDegreeSteps) {
    // Both the count and the step drop their fractions: 2.9 members become 2, at 360 / 2 = 180
    // degrees. A count of 0 gives an empty ring without a division by zero.
    const SpacingCase cases[] = {
        {4, {0, 90, 180, 270}},
        {7, {0, 51, 102, 153, 204, 255, 306}}, // 360 div 7 = 51; the last gap is 54
        {1, {0}},
        {0, {}},
        {2.9f, {0, 180}},
    };
    for (const SpacingCase& c : cases) {
        SCOPED_TRACE(c.count);
        auto* ring = AddRing(c.count);
        ASSERT_EQ(ring->projectiles.size(), c.angles.size());
        const std::vector<float> angles = Angles(*ring);
        for (size_t i = 0; i < angles.size(); ++i)
            EXPECT_NEAR(angles[i], c.angles[i], 0.01f);
        // Takes this case's blades back before the next ring is added to the same container.
        ring->SetShooting(false);
        EXPECT_TRUE(ring->projectiles.empty());
    }
}

TEST_F(RingFixture, ShootingBuildsTheRingOnceAndStoppingClearsIt) {
    auto* ring = AddRing(3);
    world.Tick(2); // the weapon's start comes after its holder's setup
    EXPECT_EQ(ring->projectiles.size(), 3u) << "never doubled";
    // The pool is counted beside the ring's own list, because a second build that lost track of
    // the first three blades would show up only there.
    EXPECT_EQ(world.pools->FindPool(blade)->UsedCount(), 3u);
    ring->SetShooting(false);
    EXPECT_EQ(world.pools->FindPool(blade)->UsedCount(), 0u);
    ring->SetShooting(true);
    EXPECT_EQ(ring->projectiles.size(), 3u);
    // An unlock value of 0 locks the weapon. BuildRing is called on a full ring, so it has to
    // remove the three blades there and then add none.
    ring->unlockState.defaultValue = 0;
    ring->BuildRing();
    EXPECT_TRUE(ring->projectiles.empty()) << "locked: empty";
}

TEST_F(RingFixture, AMemberThatReleasedItselfLeavesTheRingAndIsNotTakenBack) {
    // Members with a lifetime finish by themselves.
    world.Template("test_timed_blade", R"({ "name": "Blade", "layer": "PlayerProjectile", "components": [
        { "type": "PooledObject" },
        { "type": "ProjectileOrbiting", "angularSpeedUp": { "defaultValue": 90 }, "radius": 2, "duration": 0.2,
          "disableDuration": 0.05 } ] })");
    // Three blades of the timed template, whose duration of 0.2 and disableDuration of 0.05 let
    // them finish without the ring asking for it.
    auto* ring = AddRing(3, "test_timed_blade");
    ASSERT_EQ(ring->projectiles.size(), 3u);
    // The lookup gives the same template the ring used, and with it the same pool; both the count
    // below and the later copy depend on that.
    const Engine::TemplateRef timed = world.db->TemplateOf("test_timed_blade");
    ASSERT_TRUE(world.TickUntil([&] { return world.pools->FindPool(timed)->UsedCount() == 0; }, 120));
    EXPECT_TRUE(ring->projectiles.empty()) << "released members left the ring";

    // Someone else takes a copy from the pool and keeps it circling something else.
    Engine::SceneObject* other = world.scene.CreateObject("OtherCentre", world.dynamic);
    // All three blades are back in the pool, so this copy may well be a former ring member. A ring
    // that still remembered its old blades would release it from under its new holder.
    auto* taken =
        Toolkit::PoolsManager::InstantiatePrefab<Wavecity::ProjectileOrbiting>(timed, world.dynamic);
    ASSERT_NE(taken, nullptr);
    // Set before Launch, so that the borrowed blade has no lifetime of its own: if it goes away,
    // clearing the ring was the cause.
    taken->duration = 0;
    taken->Launch(0, other->GetTransform(), 1);
    ring->ClearRing();
    EXPECT_TRUE(taken->Object().ActiveSelf()) << "clearing never pulls back a copy someone else holds";
    EXPECT_EQ(world.pools->FindPool(timed)->UsedCount(), 1u);
}

TEST_F(RingFixture, ACountRaiseRebuildsTheRing) {
    auto stats = world.Stats({{"ProjectileCount", 2}});
    // The count is tied to the stat through the path Stats/Count, which must match the names of
    // the nested children. The default of 1 differs from the stat's 2, so two members prove that
    // the stat is being read.
    const std::string json = R"({ "name": "Ring", "components": [
        { "type": "WeaponConstantOrbitingProjectiles", "projectilePrefab": "test_blade",
          "projectileCount": { "defaultValue": 1, "statOverride": "Stats/Count" } } ],
      "children": [ { "name": "Stats", "children": [ { "name": "Count",
          "components": [ { "type": "UpgradableStat", "stat": "ProjectileCount" } ] } ] } ] })";
    auto* ring = static_cast<Wavecity::WeaponConstantOrbitingProjectiles*>(
        container->AddWeapon(world.Template("test_counted_ring", json), stats)->GetWeapon());
    world.Tick(2);
    ASSERT_EQ(ring->projectiles.size(), 2u);
    // Writing the value changes nothing yet; raising onUpdate is what tells the weapon. The ring
    // has its new size as soon as Raise returns, without a step in between.
    stats->CurrentValues[0].value = 5;
    stats->onUpdate.Raise();
    EXPECT_EQ(ring->projectiles.size(), 5u);
    // Five copies in use and not seven: the two old blades went back to the pool when the ring was
    // built anew.
    EXPECT_EQ(world.pools->FindPool(blade)->UsedCount(), 5u);
    const std::vector<float> angles = Angles(*ring);
    // 360 / 5 = 72 degrees to the second member, so the ring was spaced afresh instead of having
    // three blades added to the old two.
    EXPECT_NEAR(angles[1], 72, 0.01f);
}

// ---- pets

struct PetFixture : ::testing::Test {
    WeaponsWorld world;
    Wavecity::Player* player = nullptr;
    Engine::TemplateRef petTemplate;

    // Sets the pet numbers that the tests calculate with: the pet stands within 1 unit, runs at up
    // to 8 from 3 units on, teleports beyond 10 to a spot 2 behind the character, and searches for
    // enemies within 6.
    void SetUp() override {
        world.core.pets.minDist = 1;
        world.core.pets.maxDist = 3;
        world.core.pets.maxSpeed = 8;
        world.core.pets.maxDistTeleport = 10;
        world.core.pets.teleportDist = 2;
        world.core.pets.attackDelay = 1;
        world.core.pets.attackDuration = 3;
        world.core.pets.attackAimRadius = 6;
        world.core.pets.attackRadius = 0.5f;
        world.core.pets.attackSpeed = 30;
        world.core.pets.attackDamages = 2;
        player = world.character->AddComponent<Wavecity::Player>();
        petTemplate = world.Template("test_pet", R"({ "name": "Pup", "layer": "Pet",
            "components": [ { "type": "Pet" } ] })");
    }
    // Makes a lone pet without a weapon. Setup gives it the player to follow and has to come
    // before the first step.
    Wavecity::Pet* SpawnPet(const Vector3& at) {
        Engine::SceneObject* o = Engine::Instantiate(*petTemplate, world.scene, world.dynamic, at, {});
        auto* pet = o->GetComponent<Wavecity::Pet>();
        pet->Setup(player, false);
        return pet;
    }
    // A pet weapon whose count and damages follow the "PetCount" and "PetDamages" stats.
    Wavecity::WeaponPets* AddKennel(Wavecity::WeaponsContainerSimple& container,
                                    const std::shared_ptr<Wavecity::StatsHandler>& stats) {
        // Both defaults are 0, so the number of pets and their damages come from the stats alone.
        // The child names Count and Damages have to match the two override paths.
        const std::string json = R"({ "name": "Kennel", "components": [
            { "type": "WeaponPets", "petList": ["test_pet"],
              "petCount": { "defaultValue": 0, "statOverride": "Stats/Count" },
              "petsDamages": { "defaultValue": 0, "statOverride": "Stats/Damages" } } ],
          "children": [ { "name": "Stats", "children": [
              { "name": "Count", "components": [ { "type": "UpgradableStat", "stat": "PetCount" } ] },
              { "name": "Damages", "components": [ { "type": "UpgradableStat", "stat": "PetDamages" } ] } ] } ] })";
        return static_cast<Wavecity::WeaponPets*>(
            container.AddWeapon(world.Template("test_kennel", json), stats)->GetWeapon());
    }
};

TEST_F(PetFixture, APetFollowsFasterTheFartherItIsAndStandsWithinTheBand) {
    Wavecity::Pet* pet = SpawnPet({0, 0, 2});
    world.Tick();
    const Vector3 before = pet->GetTransform().Position();
    world.Tick();
    // 2 units away: halfway through the band, half speed toward the character.
    const float moved = Vector3::Distance(before, pet->GetTransform().Position());
    // The speed grows evenly across the band: (2 - 1) / (3 - 1) = 0.5 of the top speed 8, which
    // over one step of 1/60 second makes about 0.067 units.
    EXPECT_NEAR(moved, 0.5f * 8 / 60, 0.02f);
    // The pet slows down as it nears the inner edge and so approaches 1 without quite reaching it;
    // a bound of exactly 1 might never be met. The gap shrinks by the same share in each step,
    // from 1 to 0.001 in under two seconds.
    ASSERT_TRUE(
        world.TickUntil([&] { return pet->GetTransform().Position().Flat().Magnitude() <= 1.001f; }, 300));
    const Vector3 rest = pet->GetTransform().Position();
    world.Tick(30);
    EXPECT_NEAR(Vector3::Distance(rest, pet->GetTransform().Position()), 0, 0.05f) << "standing in the band";

    // With both edges at 3 the band has no width, and the speed ratio would divide by zero. The
    // pet must then keep its position exactly; at 5 units it is also too near to teleport.
    world.core.pets.minDist = world.core.pets.maxDist = 3;
    pet->GetTransform().SetPosition({0, 0, 5});
    world.Tick(30);
    EXPECT_EQ(pet->GetTransform().Position(), Vector3(0, 0, 5)) << "an empty band never moves it";
}

TEST_F(PetFixture, RageHalvesTheWaitBetweenBitesAndDoublesTheSearch) {
    // 1000 hit points let the enemy survive the whole test, so each bite shows as a drop in
    // health.
    Wavecity::AI* enemy = world.SpawnEnemy({0, 0, 9}, 1000);
    Wavecity::Pet* pet = SpawnPet({0, 0, 0.5f});
    pet->damages = 3;
    world.Tick(60);
    EXPECT_EQ(enemy->GetDamageable()->CurrentHp(), 1000) << "9 units is beyond the search radius of 6";

    Wavecity::BuffDef rage;
    rage.type = Wavecity::BuffType::BUFF_PET_RAGE;
    // A rage of 2 acts in three places: the search radius goes from 6 to 12 and now reaches the
    // enemy, the wait between bites drops from 1 second to 0.5, and a bite of 3 becomes 6.
    rage.value = 2;
    pet->StartBuff(rage);
    std::vector<double> bites;
    int hp = enemy->GetDamageable()->CurrentHp();
    for (int frame = 0; frame < 240; ++frame) {
        world.Tick();
        // Health is compared after each step, so each drop is one bite with its time. Two bites
        // landing in one step would show as 12 and fail the check below.
        if (enemy->GetDamageable()->CurrentHp() != hp) {
            EXPECT_EQ(hp - enemy->GetDamageable()->CurrentHp(), 6) << "bite x rage";
            hp = enemy->GetDamageable()->CurrentHp();
            bites.push_back(world.Now());
        }
    }
    ASSERT_GE(bites.size(), 3u);
    // Starts at 1 because each bite is compared with the one before it. The gap may be longer than
    // 0.5 seconds, as the pet also has to travel, but not shorter.
    for (size_t i = 1; i < bites.size(); ++i)
        EXPECT_GE(bites[i] - bites[i - 1], 0.5 - 1e-6);

    pet->StopBuff(rage);
    // Ending the buff has to bring the ratio back to 1, or the pet would keep its longer reach and
    // harder bite.
    EXPECT_EQ(pet->RageRatio, 1);
}

TEST_F(PetFixture, ADistantPetTeleportsBehindTheCharacterOnlyOntoFreeGround) {
    // At 11 units the pet is beyond the teleport distance of 10. While it runs it covers at most 8
    // / 60, about 0.13 units a step, so after two steps it is still past 10; a teleport would put
    // it at z -2.
    Wavecity::Pet* pet = SpawnPet({0, 0, 11});
    world.Tick(2);
    EXPECT_GT(pet->GetTransform().Position().z, 10) << "no ground zone there: it keeps running";

    Engine::SceneObject* ground = world.scene.CreateObject("Ground", world.dynamic);
    ground->SetLayer("GroundZone");
    auto* box = ground->AddComponent<Engine::BoxCollider>();
    // Centred on the origin, the zone covers both the pet and the landing spot at (0, 0, -2). As a
    // trigger it marks the ground without being a solid obstacle.
    box->size = {40, 0.2f, 40};
    box->SetIsTrigger(true);
    Engine::SceneObject* rock = world.scene.CreateObject("Rock", world.dynamic);
    // Exactly on the landing spot: 2 units behind a character at the origin who faces +z.
    rock->GetTransform().SetPosition({0, 0, -2});
    rock->AddComponent<Engine::BoxCollider>()->size = {1, 1, 1};
    world.Tick();
    // The pet ran closer during the steps before, so it is put back at 11 to be beyond the
    // teleport distance again.
    pet->GetTransform().SetPosition({0, 0, 11});
    world.Tick(2);
    EXPECT_GT(pet->GetTransform().Position().z, 10) << "the spot behind the character is taken by a rock";

    world.scene.Destroy(rock);
    // This step lets the rock's collider leave the collision world before the pet tries the spot
    // again.
    world.Tick();
    pet->GetTransform().SetPosition({0, 0, 11});
    world.Tick(1);
    EXPECT_NEAR(Vector3::Distance(pet->GetTransform().Position(), {0, 0, -2}), 0, 0.2f);
}

TEST_F(PetFixture, ThePetWeaponOnlyEverAddsPets) {
    auto* container = world.scene.CreateObject("Weapons", world.character)
                          ->AddComponent<Wavecity::WeaponsContainerSimple>();
    auto stats = world.Stats({{"PetCount", 2}, {"PetDamages", 4}});
    auto* weapon = AddKennel(*container, stats);
    world.Tick(2);
    ASSERT_EQ(weapon->pets.size(), 2u);
    EXPECT_EQ(weapon->pets[0]->damages, 4);

    // Entry 0 is PetCount, as the stats were listed above. The raise from 2 to 3 must add the
    // difference; adding the full new count would leave five pets.
    stats->CurrentValues[0].value = 3;
    stats->onUpdate.Raise();
    EXPECT_EQ(weapon->pets.size(), 3u) << "exactly one more";
    stats->CurrentValues[0].value = 1;
    stats->onUpdate.Raise();
    EXPECT_EQ(weapon->pets.size(), 3u) << "none removed";
    // The pet added later must follow the player just like the first two.
    for (const auto& pet : weapon->pets)
        EXPECT_EQ(pet->target.Get(), player);

    // Calls the pets back to the spot 2 units behind the character. They need not share one point:
    // each may land up to 2 units from it, with a thousandth for rounding.
    weapon->ComeBack();
    for (const auto& pet : weapon->pets)
        EXPECT_LE(Vector3::Distance(pet->GetTransform().Position(), {0, 0, -2}), 2.001f);
}

// The damage buff's ratio reaches the pets through the weapons container, as it reaches every other
// weapon: pets there and pets added later bite harder, and back to normal when the buff ends.
TEST_F(PetFixture, TheDamageRatioDoublesEveryPetsBite) {
    auto* container = world.scene.CreateObject("Weapons", world.character)
                          ->AddComponent<Wavecity::WeaponsContainerSimple>();
    auto stats = world.Stats({{"PetCount", 1}, {"PetDamages", 4}});
    auto* weapon = AddKennel(*container, stats);
    world.Tick(2);
    ASSERT_EQ(weapon->pets.size(), 1u);

    // The ratio is applied to the damages from the stat, 4 x 2 = 8, and must reach pets already
    // out at once, without waiting for a step or a stat update.
    container->SetDamagesRatio(2);
    EXPECT_EQ(weapon->pets[0]->damages, 8) << "the pet already out";
    // A bite under the buff takes twice the pet damages.
    Wavecity::AI* enemy =
        world.SpawnEnemy(weapon->pets[0]->GetTransform().Position() + Vector3{0, 0, 3}, 1000);
    // Stops at the first loss of health, so the difference measured next is a single bite.
    ASSERT_TRUE(world.TickUntil([&] { return enemy->GetDamageable()->CurrentHp() < 1000; }, 300));
    EXPECT_EQ(1000 - enemy->GetDamageable()->CurrentHp(), 8) << "one bite of 8";

    // The stat update adds a pet while the ratio is 2. The newcomer must get 8 as well, and not
    // the bare 4 from the stat.
    stats->CurrentValues[0].value = 2;
    stats->onUpdate.Raise();
    ASSERT_EQ(weapon->pets.size(), 2u);
    EXPECT_EQ(weapon->pets[1]->damages, 8) << "a pet added under the buff";

    // Back at ratio 1 both pets return to exactly 4, the one from before the buff and the one that
    // joined during it.
    container->SetDamagesRatio(1);
    for (const auto& pet : weapon->pets)
        EXPECT_EQ(pet->damages, 4) << "the buff over";
}

} // namespace
