// Weapon holders and firing: delays in scaled game time, volley sizes, the fan of a volley, locked
// weapons, non-arm holders, and the arms (pinning after the last shot, turning the body toward the
// mean direction of the arms, an empty arm list).
#include "support/WeaponTemplates.h"
#include "support/WeaponsWorld.h"

#include "weapons/ProjectileBase.h"
#include "weapons/ProjectileLauncher.h"
#include "weapons/Weapon.h"
#include "weapons/WeaponAim.h"
#include "weapons/WeaponConstraints.h"
#include "weapons/WeaponHandlerArms.h"
#include "weapons/WeaponHandlerSimple.h"
#include "weapons/WeaponMultiHandler.h"
#include "weapons/WeaponsContainerSimple.h"

#include <cmath>

using namespace WeaponsTest;

namespace {

struct FireFixture : ::testing::Test {
    WeaponsWorld world;
    Wavecity::WeaponsContainerSimple* container = nullptr;
    Engine::TemplateRef bullet;
    // Counts the guns made by this fixture, and so gives each of their templates its own id.
    int guns = 0;

    void SetUp() override {
        container = world.scene.CreateObject("Weapons", world.character)
                        ->AddComponent<Wavecity::WeaponsContainerSimple>();
        // The guns name their projectile by this id in their json, so the bullet template is
        // registered before any test adds a gun. The reference is also the key for finding the
        // bullet's pool.
        bullet = world.Template("test_bullet", BulletJson(20, 5, false, false, 200));
    }
    // Each call its own template: the database keeps one per id.
    Wavecity::Weapon* AddGun(std::string_view json) {
        // The counter is raised before use, so the ids run test_gun_1, test_gun_2 and so on.
        Engine::TemplateRef gun = world.Template("test_gun_" + std::to_string(++guns), json);
        // The item's stats are empty, so a test controls its gun through the json it passes and
        // through the default values on the weapon.
        Wavecity::WeaponHandlerSimple* handler = container->AddWeapon(gun, world.Stats({}));
        return handler->GetWeapon();
    }
    // Copies of the bullet handed out now.
    size_t Flying() const {
        // There may be no pool for the bullet yet, for instance before a first shot. That counts
        // as zero and not as an error.
        const Toolkit::PoolsManager::Pool* pool = world.pools->FindPool(bullet);
        return pool ? pool->UsedCount() : 0;
    }
    // Returns a copy of the list, so callers can release the shots while looping over it without
    // disturbing the pool's own list. Handles whose object is gone are skipped.
    std::vector<Wavecity::ProjectileBase*> FlyingShots() const {
        std::vector<Wavecity::ProjectileBase*> out;
        if (const Toolkit::PoolsManager::Pool* pool = world.pools->FindPool(bullet))
            for (const auto& h : pool->usedObjets)
                if (Toolkit::PooledObject* p = h.Get())
                    out.push_back(p->GetComponent<Wavecity::ProjectileBase>());
        return out;
    }
};

TEST_F(FireFixture, VolleysFollowTheDelayInGameTimeAndStopWhilePaused) {
    world.SpawnEnemy({0, 0, 150}, 1000);
    Wavecity::Weapon* gun = AddGun(GunJson("test_bullet", 0.5f));
    ASSERT_NE(gun, nullptr);
    // The enemy stands 150 away, so both the weapon's own aim radius and the aim helper's limit
    // are raised to 200. SetAim is called again after the definition changed so that the aim takes
    // the new radius.
    gun->aimDef.aimAutoRadius = 200;
    gun->SetAim(gun->aim.Get());
    world.aimHelper->maxRadius = 200;
    std::vector<double> volleys;
    double last = gun->LastShotTime;
    const double start = world.Now();
    // 70 frames are about 1.17 seconds. With a delay of 0.5 the volleys fall at about 0, 0.5 and
    // 1.0 seconds after the first, and a fourth would need 1.5, hence exactly three.
    for (int frame = 0; frame < 70; ++frame) {
        world.Tick();
        // A volley is recognised by a change of LastShotTime, so several projectiles leaving in
        // one frame still count once.
        if (gun->LastShotTime != last) {
            last = gun->LastShotTime;
            volleys.push_back(last - start);
        }
    }
    ASSERT_EQ(volleys.size(), 3u);
    // Times are compared with the first volley, so the time spent finding the target doesn't
    // matter. A shot can only leave on a frame, which is why one frame of 1/60 second is allowed.
    for (size_t i = 0; i < volleys.size(); ++i)
        EXPECT_NEAR(volleys[i] - volleys[0], 0.5 * double(i), 1.0 / 60 + 1e-6) << "volley " << i;

    // At scale zero game time stands still. The 120 frames would hold four delays of half a second
    // if the weapon measured them in frames or real time.
    world.scene.GetTime().SetTimeScale(0);
    const double pausedAt = gun->LastShotTime;
    world.Tick(120);
    EXPECT_EQ(gun->LastShotTime, pausedAt);
}

struct CountCase {
    // A fraction is allowed because the count is a stat, and stats are floats.
    float count;
    size_t expected;
};

TEST_F(FireFixture, AVolleyHoldsTheCountRoundedUpAndFansOut) {
    const CountCase cases[] = {{1, 1}, {2.5f, 3}, {4, 4}, {0.2f, 1}};
    Wavecity::AI* enemy = world.SpawnEnemy({0, 0, 10}, 1000);
    for (const CountCase& c : cases) {
        SCOPED_TRACE(c.count);
        // The delay of 100 is far longer than the wait below, so the pool holds exactly one volley
        // when it is counted.
        Wavecity::Weapon* gun = AddGun(GunJson("test_bullet", 100, c.count));
        ASSERT_TRUE(world.TickUntil([&] { return gun->LastShotTime > -1; }, 10));
        const std::vector<Wavecity::ProjectileBase*> shots = FlyingShots();
        ASSERT_EQ(shots.size(), c.expected);
        // Only the volley of 2.5, rounded up to 3, has its directions checked.
        if (c.expected == 3) {
            // Indices 0, 1, 2 go out at 0, +10 and -10 degrees around the enemy's direction.
            const Vector3 toEnemy = enemy->GetTransform().Position() - shots[0]->launchPos;
            float yaws[3];
            for (int i = 0; i < 3; ++i)
                yaws[i] = YawBetween(toEnemy, shots[size_t(i)]->GetTransform().Forward());
            // The pool's order needn't be the launch order, so the angles are sorted and compared
            // as a set: -10, 0, 10.
            std::sort(yaws, yaws + 3);
            EXPECT_NEAR(yaws[0], -10, 0.05f);
            EXPECT_NEAR(yaws[1], 0, 0.05f);
            EXPECT_NEAR(yaws[2], 10, 0.05f);
        }
        // The cases share one bullet pool. Without the release the next case would also count
        // these shots.
        for (Wavecity::ProjectileBase* s : shots)
            Toolkit::PoolsManager::ReleaseObject(&s->Object());
        // The gun stays in the container when the next one is added, so it is told to stop and
        // can't add shots to the next volley.
        gun->SetShooting(false);
    }
}

TEST_F(FireFixture, FanDirectionsAlternateAroundTheTarget) {
    Wavecity::Weapon* gun = AddGun(GunJson("test_bullet", 100, 1, 1, 10));
    auto* launcher = gun->projectileLauncher.Get();
    ASSERT_NE(launcher, nullptr);
    // The target is built from the launcher's own origin, so the flat direction to it is exactly
    // +Z and the yaws can be compared with the plain offsets.
    const Vector3 origin = launcher->SpawnOrigin().Position();
    const Vector3 target = origin + Vector3{0, 5, 10}; // the fan is flat: height is ignored
    // Odd indices go to the positive side and even ones to the negative, one 10 degree step
    // further after each pair: index 3 is 2 * 10 = 20, index 4 is -20, index 5 is 30.
    const float expected[] = {0, 10, -10, 20, -20, 30};
    for (int i = 0; i < 6; ++i) {
        const Vector3 d = launcher->GetLaunchDir(target, i);
        EXPECT_EQ(d.y, 0);
        EXPECT_NEAR(YawBetween({0, 0, 1}, d), expected[i], 1e-3f) << "index " << i;
    }
}

TEST_F(FireFixture, LockedWeaponsAndWeaponsWithoutTargetNeverFire) {
    // The fourth argument is the unlock state, and zero means locked. With a delay of 0.1 the 60
    // frames below would otherwise leave room for about ten volleys.
    Wavecity::Weapon* locked = AddGun(GunJson("test_bullet", 0.1f, 1, 0));
    world.SpawnEnemy({0, 0, 6}, 1000);
    world.Tick(60);
    EXPECT_EQ(locked->LastShotTime, Wavecity::Weapon::kNever);
    EXPECT_EQ(Flying(), 0u);

    // The unlock state is read while the weapon runs, so raising its default value is enough and
    // no second setup is needed.
    locked->unlockState.defaultValue = 1;
    world.Tick(2);
    EXPECT_GT(locked->LastShotTime, 0);
    locked->SetShooting(false);
    const double last = locked->LastShotTime;
    // Half a second is five times the delay and the enemy hasn't been removed, so only the
    // shooting switch can be holding the weapon back.
    world.Tick(30);
    EXPECT_EQ(locked->LastShotTime, last) << "not shooting";
}

TEST_F(FireFixture, TwoItemsOfOneWeaponGiveTwoHoldersOfTheSameName) {
    // Here both holders must come from one template, so AddGun, which makes a new template per
    // call, isn't used.
    Engine::TemplateRef gun = world.Template("test_gun", GunJson("test_bullet"));
    Wavecity::WeaponHandlerSimple* a = container->AddWeapon(gun, world.Stats({}));
    Wavecity::WeaponHandlerSimple* b = container->AddWeapon(gun, world.Stats({}));
    EXPECT_NE(a, b);
    EXPECT_EQ(a->Name(), "WeaponHandler_Gun");
    // The name doesn't tell the two apart, so code that needs one particular holder must keep its
    // pointer.
    EXPECT_EQ(b->Name(), a->Name());
    EXPECT_EQ(container->AllHandlers.size(), 2u);
    EXPECT_NE(a->GetWeapon(), b->GetWeapon());
    // Each holder exposes its own item's stats to its weapon.
    EXPECT_NE(a->Stats()->Stats, b->Stats()->Stats);
}

TEST_F(FireFixture, ASecondSetupReplacesTheWeaponAndKeepsTheFirstStats) {
    Engine::TemplateRef gun = world.Template("test_gun", GunJson("test_bullet"));
    auto first = world.Stats({{"Damages", 1}});
    Wavecity::WeaponHandlerSimple* handler = container->AddWeapon(gun, first);
    // A handle and not a pointer is kept, because the object is about to be destroyed and a handle
    // to a destroyed object tests false.
    Engine::ObjectHandle old = handler->GetWeapon()->Object().Handle();
    handler->Setup(gun, world.Stats({{"Damages", 2}}));
    // A frame passes before the check, so the test doesn't depend on the old weapon vanishing
    // inside Setup itself.
    world.Tick();
    EXPECT_FALSE(old) << "the old weapon is destroyed";
    EXPECT_NE(handler->GetWeapon(), nullptr);
    // Damages therefore stays 1: the second set of stats, with 2, is not taken over.
    EXPECT_EQ(handler->Stats()->Stats, first);
}

struct ArmsFixture : FireFixture {
    Wavecity::WeaponMultiHandler* arms = nullptr;
    Wavecity::WeaponHandlerArms* left = nullptr;
    Wavecity::WeaponHandlerArms* right = nullptr;

    void SetUp() override {
        FireFixture::SetUp();
        // The object is created inactive and activated at the end of SetUp, so the arms start only
        // after their hands and the handler list are filled in.
        Engine::SceneObject* armsObject = world.scene.CreateObject("Arms", world.character, false);
        arms = armsObject->AddComponent<Wavecity::WeaponMultiHandler>();
        for (const char* side : {"Left", "Right"}) {
            // The hands hang on the character and not on the arms object. They are the points a
            // pinned weapon is held to.
            Engine::SceneObject* hand = world.scene.CreateObject(std::string(side) + "Hand", world.character);
            // The first letter of the side picks the sign: the left hand sits at x = -0.5, the
            // right one at 0.5.
            hand->GetTransform().SetLocalPosition({side[0] == 'L' ? -0.5f : 0.5f, 1, 0.2f});
            Engine::SceneObject* o = world.scene.CreateObject(std::string(side) + "Arm", armsObject);
            auto* h = o->AddComponent<Wavecity::WeaponHandlerArms>();
            h->constraintSource = hand->Handle();
            arms->weaponHandlers.push_back(Engine::HandleOf(h));
            (side[0] == 'L' ? left : right) = h;
        }
        armsObject->SetActive(true);
    }
};

TEST_F(ArmsFixture, AnArmWeaponIsPinnedOnceItHadNothingToShootForTheDelay) {
    Engine::TemplateRef gun = world.Template("test_gun", GunJson("test_bullet", 0.2f));
    arms->CanShoot = true;
    arms->Setup(gun, world.Stats({}));
    ASSERT_NE(right->GetWeapon(), nullptr);
    EXPECT_EQ(left->GetWeapon()->Object().Name(), right->GetWeapon()->Object().Name());
    EXPECT_TRUE(right->IsPinned()) << "set up pinned";
    // Setup leaves the arms pinned, and this call frees them.
    arms->UpdateWeapons(true, false);
    EXPECT_FALSE(right->IsPinned());

    Wavecity::AI* enemy = world.SpawnEnemy({2, 0, 8}, 100000);
    world.Tick(30);
    EXPECT_FALSE(right->IsPinned()) << "free while it shoots";
    EXPECT_TRUE(arms->AnyWeaponHasTarget());
    const double lastShot = right->GetWeapon()->LastShotTime;
    EXPECT_GT(lastShot, 0);

    // With its only enemy gone the arm has nothing left to shoot, and the wait for pinning begins.
    world.scene.Destroy(&enemy->Object());
    ASSERT_TRUE(world.TickUntil([&] { return right->IsPinned(); }, 120));
    // The delay is measured from the last shot and not from the loss of the target. The tolerance
    // of 0.2 covers the gun's own delay between shots and the frame steps.
    EXPECT_NEAR(world.Now() - right->GetWeapon()->LastShotTime, world.playerDef.armStopAimDelay, 0.2);
    EXPECT_FALSE(arms->AnyWeaponHasTarget());
    // Pinned, the weapon sits on the hand.
    world.Tick();
    EXPECT_NEAR(Vector3::Distance(right->GetWeapon()->GetTransform().Position(),
                                  right->constraintSource->GetTransform().Position()),
                0, 1e-3f);
}

TEST_F(ArmsFixture, TheBodyTurnsTowardTheArmsMeanDirectionAndTheArmsKeepTheirs) {
    Engine::TemplateRef gun = world.Template("test_gun", GunJson("test_bullet"));
    arms->Setup(gun, world.Stats({}));
    // The limit is set so high that one call can finish the whole turn. With an ordinary speed the
    // body would only have covered part of the 15 degrees.
    arms->AverageWeaponsDirMaxRotSpeed = 100000;
    left->GetTransform().SetRotation(Engine::Quaternion::Euler(0, -30, 0));
    right->GetTransform().SetRotation(Engine::Quaternion::Euler(0, 60, 0));
    world.Tick();
    // The frame's aim updates moved the arms: put them back before the character's late turn.
    left->GetTransform().SetRotation(Engine::Quaternion::Euler(0, -30, 0));
    right->GetTransform().SetRotation(Engine::Quaternion::Euler(0, 60, 0));
    // The mean of -30 and 60 is 15. The arms hang under the character, so turning it would carry
    // them along, and their world rotations must be put back after the turn.
    arms->OrientToAverageWeaponsDir(&world.character->GetTransform());
    EXPECT_NEAR(YawBetween({0, 0, 1}, world.character->GetTransform().Forward()), 15, 0.05f);
    EXPECT_NEAR(YawBetween({0, 0, 1}, left->GetTransform().Forward()), -30, 0.05f);
    EXPECT_NEAR(YawBetween({0, 0, 1}, right->GetTransform().Forward()), 60, 0.05f);
}

TEST_F(FireFixture, AnEmptyArmListTurnsTheBodyAlongTheMoveAndNeverDividesByZero) {
    auto* arms =
        world.scene.CreateObject("Arms", world.character)->AddComponent<Wavecity::WeaponMultiHandler>();
    // These calls go through the handler list, which is empty here, and must simply do nothing.
    arms->UpdateWeapons(true, true);
    arms->SetDamagesRatio(2);
    // The move along +X lies at 90 degrees from +Z. With no arms to average, this direction is
    // what the body turns to.
    arms->UpdateMove({1, 0, 0});
    EXPECT_FALSE(arms->AnyWeaponHasTarget());
    arms->OrientToAverageWeaponsDir(&world.character->GetTransform());
    const Engine::Quaternion q = world.character->GetTransform().Rotation();
    // Averaging over zero arms would divide by zero, and the result would show as NaN in the
    // rotation.
    EXPECT_FALSE(std::isnan(q.w));
    EXPECT_NEAR(YawBetween({0, 0, 1}, world.character->GetTransform().Forward()), 90, 0.05f);
    arms->UpdateMove(Vector3::Zero());
    arms->OrientToAverageWeaponsDir(&world.character->GetTransform());
    EXPECT_NEAR(YawBetween({0, 0, 1}, world.character->GetTransform().Forward()), 90, 0.05f)
        << "no move keeps the heading";
    // A null body is accepted. Nothing is compared afterwards, the call only has to return.
    arms->OrientToAverageWeaponsDir(nullptr);
}

TEST_F(FireFixture, TheDamageRatioReachesEveryArmWeapon) {
    auto* armsObject = world.scene.CreateObject("Arms", world.character, false);
    auto* arms = armsObject->AddComponent<Wavecity::WeaponMultiHandler>();
    auto* h = world.scene.CreateObject("Arm", armsObject)->AddComponent<Wavecity::WeaponHandlerArms>();
    arms->weaponHandlers.push_back(Engine::HandleOf(h));
    armsObject->SetActive(true);
    // Setup comes before the ratio, because the ratio is checked on the weapon that Setup creates.
    arms->Setup(world.Template("test_gun", GunJson("test_bullet")), world.Stats({}));
    arms->SetDamagesRatio(2.5f);
    EXPECT_EQ(h->GetWeapon()->DamagesRatio, 2.5f);
    EXPECT_EQ(arms->DamagesRatio(), 2.5f);
}

} // namespace
