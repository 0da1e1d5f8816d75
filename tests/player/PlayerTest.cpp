// The character: health kept in step with its HP stats, movement from the joystick, ghosting after
// hits, buffs, and the switches of play, death, revive and victory.
#include "support/PlayerWorld.h"

#include "engine/core/Log.h"
#include "stats/PendingBuffData.h"
#include "stats/StatsProvider.h"
#include "weapons/SpecialAttackHandler.h"
#include "weapons/Weapon.h"
#include "weapons/WeaponHandlerSimple.h"
#include "weapons/WeaponsContainerSimple.h"

#include <gtest/gtest.h>

namespace {

using PlayerTest::PlayerWorld;

// The maximum of 5 must already be in effect after the setup, with current health filled up to it.
// The single owned item is the character's own.
TEST(PlayerHealthTest, SetupGivesFullHealthAtTheHpStat) {
    PlayerWorld w;
    Engine::LogCapture log;
    Wavecity::Player* p = w.Spawn();
    EXPECT_EQ(w.Health().InitHp(), 5);
    EXPECT_EQ(w.Health().CurrentHp(), 5);
    ASSERT_NE(p->selfItem, nullptr);
    EXPECT_EQ(p->Items()->OwnedItems().size(), 1u);
}

// The third argument of the world switches the feature on. The character's item then stands at
// level 1, and its upgrade lifts the maximum from 5 to 6.
TEST(PlayerHealthTest, TheHpFeatureRaisesTheCharacterItemOneLevel) {
    PlayerWorld w("", "", true);
    w.Spawn();
    EXPECT_EQ(w.player->selfItem->Level, 1);
    EXPECT_EQ(w.Health().InitHp(), 6);
}

// Before play a new maximum also becomes the current health. During play the current health
// becomes the smaller of itself and the new maximum, so a raise gives no free healing.
TEST(PlayerHealthTest, MaximumChangesHealBeforePlayAndOnlyCapDuringPlay) {
    struct Case {
        const char* name;
        bool playing;
        int damage;
        const char* item;
        int init, current;
    };
    // Damage is taken off the initial 5. With 2 lost, 3 remain: vitality keeps 3 of 6, and frailty
    // cuts to min(3, 2) = 2. With 4 lost, the 1 that remains is below the new maximum and stays.
    const std::vector<Case> cases = {
        {"before play a raise gives full health", false, 2, "vitality", 6, 6},
        {"before play a cut gives full health", false, 2, "frailty", 2, 2},
        {"during play a raise does not heal", true, 2, "vitality", 6, 3},
        {"during play a cut caps", true, 2, "frailty", 2, 2},
        {"during play a cut above the current keeps it", true, 4, "frailty", 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlayerWorld w;
        w.Spawn();
        if (c.playing) w.player->Go();
        w.Health().SetCurrentHp(5 - c.damage);
        std::vector<int32_t> announced;
        // Subscribing after the spawn leaves the setup's own announcements out of the list.
        auto sub = w.player->onHpUpdated.Subscribe([&](int32_t max) { announced.push_back(max); });
        w.AddItem(c.item);
        EXPECT_EQ(w.Health().InitHp(), c.init);
        EXPECT_EQ(w.Health().CurrentHp(), c.current);
        // One item must lead to exactly one announcement, and it carries the new maximum, not the
        // current health.
        EXPECT_EQ(announced, std::vector<int32_t>{c.init});
    }
}

// The stat is a running total, so healing by its full value at each change would heal the same
// points again. healToIgnore remembers the part already used, and just the difference heals.
TEST(PlayerHealthTest, TheHealStatHealsByEachRiseUpToTheMaximum) {
    PlayerWorld w;
    w.Spawn();
    w.player->Go();
    w.Health().SetCurrentHp(3);
    w.AddItem("heal"); // heal 0 -> 2 at 3/5
    EXPECT_EQ(w.Health().CurrentHp(), 5);
    EXPECT_FLOAT_EQ(w.player->healToIgnore, 2);
    w.Health().SetCurrentHp(4);
    w.AddItem("heal"); // 2 -> 4 at 4/5: capped
    EXPECT_EQ(w.Health().CurrentHp(), 5);
    // The whole rise counts as used although 4 + 2 was capped at 5; the lost point is not kept for
    // later.
    EXPECT_FLOAT_EQ(w.player->healToIgnore, 4);
    w.Health().SetCurrentHp(1);
    // The heal stat still stands at 4, equal to healToIgnore, so the rise is 0 and health stays at
    // 1.
    w.AddItem("vitality"); // another stat changed: no heal
    EXPECT_EQ(w.Health().CurrentHp(), 1);
}

// Protection depends on an item being new to the character: adding one it already owns raises that
// item's level and protects no further.
TEST(PlayerItemsTest, EveryFirstItemProtectsAndPreviewsSkipTheAdditionalItems) {
    PlayerWorld w(R"(, "additionalItems": ["boots", "vitality"])");
    w.Spawn();
    // The character's own item plus the two additional ones.
    EXPECT_EQ(w.player->Items()->OwnedItems().size(), 3u);
    EXPECT_TRUE(w.Death().IsProtected());
    w.TickSeconds(0.6f);
    EXPECT_FALSE(w.Death().IsProtected());
    w.AddItem("vitality"); // a level-up is no first ownership
    EXPECT_FALSE(w.Death().IsProtected());
    w.AddItem("heal");
    EXPECT_TRUE(w.Death().IsProtected());

    // A second world shows the same hero as a preview, where the additional items must be left
    // out.
    PlayerWorld preview(R"(, "additionalItems": ["boots", "vitality"])");
    // The hero is instantiated by hand because SetForPreview has to come before Setup, which is
    // where the items are given.
    Engine::SceneObject* obj =
        Engine::Instantiate(preview.db->GetTemplate("hero"), preview.scene, preview.root);
    Wavecity::Player* p = obj->GetComponent<Wavecity::Player>();
    p->SetForPreview("Shop", true);
    p->Setup(nullptr);
    EXPECT_EQ(p->Items()->OwnedItems().size(), 1u);
    // A preview is only shown, so its body controller must not drive it.
    EXPECT_FALSE(obj->GetComponent<Wavecity::BodyCharacterController>()->IsActive());
}

TEST(PlayerItemsTest, WeaponItemsGoToTheContainerWithTheSkinsOverrideAndTheItemsStats) {
    // These files go through the world's constructor so that they are in place before the hero is
    // loaded; the hero written here replaces the default one.
    auto files = [](GameTest::TempDir& dir) {
        dir.Write("templates/gun.json", R"({ "name": "Gun", "components": [ { "type": "Weapon" } ] })");
        dir.Write("templates/gun_gold.json",
                  R"({ "name": "GoldGun", "components": [ { "type": "Weapon" } ] })");
        dir.Write("templates/saw.json", R"({ "name": "Saw", "components": [ { "type": "Weapon" } ] })");
        dir.Write("defs/gun_item.json", R"({ "type": "ItemDef", "itemName": "gun", "weaponPrefab": "gun",
            "selfBaseStats": [ { "type": "Damages", "value": 3 } ], "levels": [ { "upgrades": [] } ] })");
        dir.Write("defs/saw_item.json", R"({ "type": "ItemDef", "itemName": "saw", "weaponPrefab": "saw",
            "levels": [ { "upgrades": [] } ] })");
        std::string hero = PlayerTest::HeroTemplate(R"(, "weaponsContainer": "Weapons",
            "weaponsOverrides": [ { "toReplace": "gun", "replacement": "gun_gold", "newName": "gold" } ])");
        // The last bracket closes the hero's list of children, so the text inserted before it adds
        // one more child. The leading comma relies on that list not being empty.
        hero.insert(hero.rfind(']'),
                    R"(, { "name": "Weapons", "components": [ { "type": "WeaponsContainerSimple" } ] })");
        dir.Write("templates/hero.json", hero);
    };
    PlayerWorld w("", "", false, files);
    w.Spawn();
    w.AddItem("gun_item");
    w.AddItem("saw_item");
    w.AddItem("gun_item"); // a level-up adds no weapon
    auto* container = w.player->Object().Find("Weapons")->GetComponent<Wavecity::WeaponsContainerSimple>();
    // Handlers stand in the order in which the items were added, and the repeated gun adds none.
    // The assertion guards the two index reads below.
    ASSERT_EQ(container->AllHandlers.size(), 2u);
    Wavecity::WeaponHandlerSimple* gun = container->AllHandlers[0].Get();
    Wavecity::WeaponHandlerSimple* saw = container->AllHandlers[1].Get();
    ASSERT_NE(gun->GetWeapon(), nullptr);
    // The gun item names the plain gun, but the skin's override swaps in the gold template; the
    // saw has no override and keeps its own.
    EXPECT_EQ(gun->GetWeapon()->Object().Name(), "GoldGun");
    EXPECT_EQ(saw->GetWeapon()->Object().Name(), "Saw");
    // The weapon reads its item's stats, so the item's later levels reach it.
    EXPECT_EQ(gun->Stats()->Stats, w.player->Items()->GetItemHandler(w.Item("gun_item"))->Stats);
}

// Items that the core definition gives to a run are added ahead of the character's own item.
TEST(PlayerItemsTest, TheRunsBaseItemsComeFirst) {
    PlayerWorld w("", R"(, "itemsDef": { "baseItem": ["boots"] })");
    w.Spawn();
    const auto& owned = w.player->Items()->OwnedItems();
    ASSERT_EQ(owned.size(), 2u);
    EXPECT_EQ(owned[0]->Item, &w.Item("boots"));
    EXPECT_EQ(owned[1]->Item, &w.Item("hero_item"));
    w.player->InputMove({1, 0, 0}, 1);
    // The boots already count: 6 * 1.5 = 9. The speed is worked out from the input even though Go
    // has not been called.
    EXPECT_NEAR(w.player->LastMoveSpeed.x, 9, 1e-5f);
}

// An override is found by the identity of the template reference, not by name or content, so a
// copy of the gun with identical text is left as it is.
TEST(PlayerItemsTest, WeaponOverridesMatchTheTemplateItself) {
    PlayerWorld w;
    w.dir.Write("templates/gun.json", R"({ "name": "Gun" })");
    w.dir.Write("templates/gun_gold.json", R"({ "name": "GoldGun" })");
    w.dir.Write("templates/gun_copy.json", R"({ "name": "Gun" })");
    w.Spawn();
    Engine::TemplateRef gun = w.db->TemplateOf("gun"), gold = w.db->TemplateOf("gun_gold"),
                        copy = w.db->TemplateOf("gun_copy");
    w.player->weaponsOverrides.push_back({gun, gold, "gold_sprite", "weapon_gold"});
    EXPECT_EQ(w.player->GetWeaponPrefabWithOverride(gun), gold);
    EXPECT_EQ(w.player->GetWeaponPrefabWithOverride(copy), copy); // same content, another template
    // An empty reference matches no override and comes back empty.
    EXPECT_EQ(w.player->GetWeaponPrefabWithOverride({}), Engine::TemplateRef());
}

// ---------------------------------------------------------------------------------------------------
TEST(PlayerMoveTest, TheJoystickDrivesTheBodyAtTheRequestedSpeed) {
    // The expected velocity is direction * 6 * ratio, scaled by the speed stat and by the blocker.
    // The boots give -1 * 6 * 1.5 = -9.
    struct Case {
        const char* name;
        Engine::Vector3 dir;
        float ratio, blocker;
        bool boots;
        Engine::Vector3 velocity;
    };
    // The length of the direction does not count, just the ratio: {0, 0.5, 0} at ratio 0.5 gives 3
    // and not 1.5. The ratio must lie above 0.01 to move at all, and 0.011 gives 6 * 0.011 =
    // 0.066.
    const std::vector<Case> cases = {
        {"full right", {1, 0, 0}, 1, 1, false, {6, 0, 0}},
        {"screen up is world forward", {0, 0.5f, 0}, 0.5f, 1, false, {0, 0, 3}},
        {"a deflection of 0.01 stops", {1, 0, 0}, 0.01f, 1, false, {0, 0, 0}},
        {"0.011 moves at 1.1 percent", {1, 0, 0}, 0.011f, 1, false, {0.066f, 0, 0}},
        {"the transition gate holds still", {1, 0, 0}, 1, 0, false, {0, 0, 0}},
        {"the speed stat multiplies", {-1, 0, 0}, 1, 1, true, {-9, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlayerWorld w;
        w.Spawn();
        if (c.boots) w.AddItem("boots");
        w.player->Go();
        w.player->speedRatioBlockerAnimation = c.blocker;
        w.player->InputMove(c.dir, c.ratio);
        EXPECT_NEAR(w.player->LastMoveSpeed.x, c.velocity.x, 1e-5f);
        EXPECT_NEAR(w.player->LastMoveSpeed.z, c.velocity.z, 1e-5f);
        // The body must be asked for exactly the speed that the character reports.
        EXPECT_EQ(w.BodyController().requestVelocity, w.player->LastMoveSpeed);
        const Engine::Vector3 start = w.player->GetTransform().Position();
        // The request alone proves no movement, so half a second is simulated: at speed 6 the
        // character must cover about 3 units.
        w.TickSeconds(0.5f);
        const Engine::Vector3 moved = w.player->GetTransform().Position() - start;
        EXPECT_NEAR(moved.x, c.velocity.x * 0.5f, 0.05f);
        EXPECT_NEAR(moved.z, c.velocity.z * 0.5f, 0.05f);
        EXPECT_EQ(w.player->GetTransform().Position().y, 0);
        Engine::Animator& anim = w.player->GetComponent<Wavecity::PlayerAnim>()->Anim();
        // MoveSpeed is the absolute speed, while the lateral and forward values are relative to
        // the base speed of 6. With the boots they read 9 and -9 / 6 = -1.5.
        EXPECT_NEAR(anim.GetFloat("MoveSpeed"), c.velocity.Magnitude(), 1e-4f);
        EXPECT_NEAR(anim.GetFloat("MoveSpeedLateral"), c.velocity.x / 6, 1e-4f);
        EXPECT_NEAR(anim.GetFloat("MoveSpeedForward"), c.velocity.z / 6, 1e-4f);
    }
}

TEST(PlayerMoveTest, LiftingOrCancellingStopsAndATouchResumesTime) {
    PlayerWorld w;
    w.Spawn();
    w.player->Go();
    w.player->InputMove({1, 0, 0}, 1);
    w.player->InputUp();
    EXPECT_EQ(w.BodyController().requestVelocity, Engine::Vector3::Zero());
    // Moves again, so that the cancel has a speed to clear.
    w.player->InputMove({1, 0, 0}, 1);
    w.player->InputCancel();
    EXPECT_EQ(w.player->LastMoveSpeed, Engine::Vector3::Zero());
    // The requests are cleared at once, but the body's real velocity is checked after some
    // simulated time.
    w.TickSeconds(0.2f);
    EXPECT_NEAR(w.Body().Velocity().Magnitude(), 0, 1e-5f);

    w.scene.GetTime().SetTimeScale(0); // the level-up panel pauses
    // Touching the screen must bring time back by itself, without a call from the panel.
    w.player->InputDown();
    EXPECT_EQ(w.scene.GetTime().TimeScale(), 1);
}

// ---------------------------------------------------------------------------------------------------
TEST(PlayerHitTest, AHitGhostsTheColliderAndASecondHitRestartsTheWait) {
    PlayerWorld w;
    w.Spawn();
    w.player->Go();
    // Newly given items protect for a short while, so the test waits before the first hit.
    w.TickSeconds(1);
    const int ghost = w.scene.LayerIndex("PlayerOnlyWall"), solid = w.scene.LayerIndex("Player");
    EXPECT_EQ(w.player->Object().Layer(), solid);
    // Two hits of 1 leave 3 of the 5 points, so death does not interfere with the layers.
    w.Health().TakeDamages(1, nullptr, false);
    EXPECT_EQ(w.player->Object().Layer(), ghost);
    w.TickSeconds(0.7f);
    w.Health().TakeDamages(1, nullptr, false);
    w.TickSeconds(0.7f); // 1.4 s after the first hit, 0.7 s after the second
    EXPECT_EQ(w.player->Object().Layer(), ghost);
    // Now 1.1 s have passed since the second hit. The collider was still ghosted 1.4 s after the
    // first hit, so the wait must have begun anew at the second.
    w.TickSeconds(0.4f);
    EXPECT_EQ(w.player->Object().Layer(), solid);
    // The trigger that feels enemies keeps its layer.
    EXPECT_EQ(w.player->Object().Find("HurtBox")->Layer(), solid);
}

// ---------------------------------------------------------------------------------------------------
TEST(PlayerBuffTest, BuffsApplyWhileTheyRun) {
    PlayerWorld w;
    Engine::LogCapture log;
    w.Spawn();
    w.player->Go();
    Engine::SceneObject* speedFx = w.player->Object().Find("Fx/Speed");
    Engine::SceneObject* shieldFx = w.player->Object().Find("Fx/Shield");
    EXPECT_FALSE(shieldFx->ActiveSelf()); // hidden at creation

    // A speed ratio of 2 doubles the base speed, so full deflection gives 12. The ratio is read
    // when input arrives, hence the new InputMove.
    w.Buffs().StartBuff(w.Buff("buff_speed"), nullptr);
    EXPECT_FLOAT_EQ(w.player->SpeedRatio, 2);
    EXPECT_TRUE(speedFx->ActiveSelf());
    w.player->InputMove({1, 0, 0}, 1);
    EXPECT_NEAR(w.player->LastMoveSpeed.x, 12, 1e-5f);

    w.Buffs().StartBuff(w.Buff("buff_ghost"), nullptr);
    EXPECT_FALSE(w.player->VisibleForEnemies);

    w.Death().SetGodMode(true); // set by something else as well
    w.Buffs().StartBuff(w.Buff("buff_shield"), nullptr);
    EXPECT_TRUE(shieldFx->ActiveSelf());
    // Long enough for the shield and ghost buffs to end while the longer speed buff still runs,
    // which shows that buffs end independently.
    w.TickSeconds(5.2f);
    EXPECT_FALSE(w.Death().godMode); // stopping the buff clears god mode whoever set it
    EXPECT_FALSE(shieldFx->ActiveSelf());
    EXPECT_TRUE(w.player->VisibleForEnemies);
    EXPECT_FLOAT_EQ(w.player->SpeedRatio, 2);
    // 10.2 s after its start the speed buff is over too, and both its ratio and its effect object
    // must be reset.
    w.TickSeconds(5);
    EXPECT_FLOAT_EQ(w.player->SpeedRatio, 1);
    EXPECT_FALSE(speedFx->ActiveSelf());
}

// ---------------------------------------------------------------------------------------------------
class PlayerLifeTest : public ::testing::Test {
protected:
    // Tests begin in play, with the protection of the first items given a second to lapse. The
    // speed buff starts after that wait, so its full 10 s are left when a test body begins.
    PlayerLifeTest() {
        w.Spawn(buffs);
        w.player->Go();
        w.TickSeconds(1);
        w.Buffs().StartBuff(w.Buff("buff_speed"), nullptr); // 10 s
    }
    // Takes far more than the 5 points of health. The assertion leaves just this helper when it
    // fails; the calling test goes on.
    void Kill() {
        w.Health().TakeDamages(100, nullptr, true);
        ASSERT_TRUE(w.Death().Dead());
    }
    // The fixture starts a single buff, so index 0 is the speed buff. An empty list, as after its
    // end, counts as 0.
    float Remaining() const { return buffs->pendingBuffs.empty() ? 0 : buffs->pendingBuffs[0].remaingTime; }

    Engine::LogCapture log;
    // Shared with the character through Spawn, so a test can read the remaining times from
    // outside.
    std::shared_ptr<Wavecity::PendingBuffData> buffs = std::make_shared<Wavecity::PendingBuffData>();
    PlayerWorld w;
};

TEST_F(PlayerLifeTest, DeathStopsTheBodyAndFreezesTheBuffs) {
    // The character dies while running, so the position check below proves that death stops it.
    w.player->InputMove({1, 0, 0}, 1);
    w.TickSeconds(2);
    Kill();
    const Engine::Vector3 at = w.player->GetTransform().Position();
    const float left = Remaining();
    // 2 of the 10 s have been used up, and the 3 s spent dead must take nothing from the remaining
    // 8.
    EXPECT_NEAR(left, 8, 0.05f);
    w.TickSeconds(3);
    EXPECT_EQ(w.player->GetTransform().Position(), at);
    EXPECT_FLOAT_EQ(Remaining(), left);
    EXPECT_EQ(w.Body().Kind(), Engine::BodyKind::Kinematic);
}

// A revive that does not restart play (any section but the first) must still start the buffs'
// countdown again, or running buffs would never end and would carry over to the next run.
TEST_F(PlayerLifeTest, AReviveRestoresHealthProtectsAndResumesTheBuffs) {
    // 2 s are used up before the death, leaving 8. After the revive, 1.6 + 6.5 = 8.1 s pass, just
    // enough to end the buff if its countdown resumed.
    w.TickSeconds(2);
    Kill();
    w.TickSeconds(2);
    w.player->Respawn();
    EXPECT_FALSE(w.Death().Dead());
    EXPECT_EQ(w.Health().CurrentHp(), w.Health().InitHp());
    EXPECT_TRUE(w.Death().IsProtected()); // for the core definition's 1.5 s
    EXPECT_EQ(w.Body().Kind(), Engine::BodyKind::Dynamic);
    // While protected, the revived character also passes through others; both must end together
    // after the 1.5 s.
    EXPECT_TRUE(w.BodyController().IsNoCollision());
    EXPECT_TRUE(w.Buffs().UpdateTimes());
    w.TickSeconds(1.6f);
    EXPECT_FALSE(w.Death().IsProtected());
    EXPECT_FALSE(w.BodyController().IsNoCollision());
    w.TickSeconds(6.5f);
    EXPECT_TRUE(buffs->pendingBuffs.empty());
    EXPECT_FLOAT_EQ(w.player->SpeedRatio, 1);
}

TEST(PlayerReviveTest, TheReviveReleasesTheBlastAtTheCoreRatio) {
    auto files = [](GameTest::TempDir& dir) {
        std::string hero = PlayerTest::HeroTemplate(R"(, "specialAttackController": "Special")");
        // Adds the handler as one more child before the bracket that closes the list, under the
        // name that specialAttackController refers to.
        hero.insert(hero.rfind(']'),
                    R"(, { "name": "Special", "components": [ { "type": "SpecialAttackHandler" } ] })");
        dir.Write("templates/hero.json", hero);
    };
    PlayerWorld w("", R"(, "respawnWaveRatio": 0.3)", false, files);
    Engine::LogCapture log;
    w.Spawn();
    w.player->Go();
    Wavecity::SpecialAttackHandler* special = w.player->specialAttackController.Get();
    ASSERT_NE(special, nullptr);
    std::vector<float> blasts;
    auto sub = special->onSpecialAttack.Subscribe([&](float ratio) { blasts.push_back(ratio); });
    w.Health().TakeDamages(100, nullptr, true);
    w.player->Respawn();
    // Comparing the whole list checks two things: the revive releases one blast, not several, and
    // it uses the ratio of 0.3 from the core definition.
    EXPECT_EQ(blasts, std::vector<float>{0.3f});
    Engine::Animator& anim = w.player->GetComponent<Wavecity::PlayerAnim>()->Anim();
    // The animator must receive the same ratio as the subscribers, together with the trigger that
    // starts the animation.
    EXPECT_FLOAT_EQ(anim.GetFloat("SpecialRatio"), 0.3f);
    EXPECT_TRUE(anim.IsTriggerSet("SpecialAttack"));
}

TEST_F(PlayerLifeTest, VictoryFreezesEverythingAndAReviveAfterItKeepsItSo) {
    // The win is recorded in the handler before the character reacts to it, and the later revive
    // has to respect that state.
    w.player->GetComponent<Wavecity::WinHandler>()->DidWin();
    w.player->OnWin();
    EXPECT_TRUE(w.Death().godMode);
    EXPECT_FALSE(w.Buffs().UpdateTimes());
    EXPECT_FALSE(w.BodyController().IsActive());
    EXPECT_FALSE(w.player->CanShoot);
    // After a death the same call sets the buffs and the body going again; after a victory both
    // must stay stopped.
    w.player->Respawn();
    EXPECT_FALSE(w.Buffs().UpdateTimes());
    EXPECT_FALSE(w.BodyController().IsActive());
}

} // namespace
