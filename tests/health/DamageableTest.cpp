// Health: scaled damage, the front shield, death and destruction, and the character's death handler
// (contact hits, god mode, protection, revive).
#include "health/Damageable.h"
#include "engine/core/Log.h"
#include "engine/scene/Scene.h"
#include "health/DeathZone.h"
#include "player/DeathHandler.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Wavecity::Damageable;

// Builds bodies whose events are recorded in the fixture, so a test can compare what TakeDamages
// returned with what the listeners were told. The records add up over the bodies of one test,
// which is why the tables clear hits before a new case.
class DamageableTest : public ::testing::Test {
protected:
    // Pass destroyAtDeath false to keep the object usable after its points run out, as the tests
    // that read or refill an emptied body need.
    Damageable* Body(int hp, bool destroyAtDeath = true) {
        Engine::SceneObject* obj = scene.CreateObject("Body");
        auto* d = obj->AddComponent<Damageable>();
        d->destroyAtDeath = destroyAtDeath;
        d->SetupHp(hp);
        d->onHit.Subscribe(d, [this](Engine::Transform*, int32_t dmg) { hits.push_back(dmg); });
        d->onDie.Subscribe(d, [this] { ++deaths; });
        d->onDestroy.Subscribe(d, [this](bool hard) { destroys.push_back(hard); });
        return d;
    }
    // A source placed at `angleDegrees` from the body's forward (+z), 5 units away.
    Engine::Transform* Source(float angleDegrees) {
        Engine::SceneObject* s = scene.CreateObject("Source");
        const float r = angleDegrees * 3.14159265f / 180.0f;
        // Angle 0 gives (0, 0, 5), 90 gives (5, 0, 0), and a negative angle lands on the other
        // side. The formula takes the body to stand at the origin facing +z, so a test that moved
        // or turned its body would need another offset.
        s->GetTransform().SetPosition({5 * std::sin(r), 0, 5 * std::cos(r)});
        return &s->GetTransform();
    }

    Engine::Scene scene;
    std::vector<int32_t> hits;
    std::vector<bool> destroys;
    int deaths = 0;
};

TEST_F(DamageableTest, ScalesTruncatesAndReportsWhatWasRemoved) {
    struct Case {
        const char* name;
        int hp;
        float ratio;
        int damages;
        bool ignoreRatio;
        int returned, left;
        std::vector<int32_t> hitEvents;
    };
    // The ratio is applied first and the fraction dropped: 3 x 0.5 = 1.5 removes 1 and leaves 9.
    // The return value is what left the pool, while the event carries the scaled damage before the
    // pool caps it. The last row scales to 1e33, far beyond int32_t, and expects the largest
    // int32_t in the event.
    const std::vector<Case> cases = {
        {"half of 3 truncates to 1", 10, 0.5f, 3, false, 1, 9, {1}},
        {"half of 1 is nothing and raises nothing", 10, 0.5f, 1, false, 0, 10, {}},
        {"a hit bigger than the pool reports the full damage", 4, 1, 10, false, 4, 0, {10}},
        {"ignoring the ratio lands in full", 10, 0.5f, 3, true, 3, 7, {3}},
        {"a zero damage does nothing", 10, 1, 0, false, 0, 10, {}},
        {"a negative damage heals nothing", 10, 1, -5, false, 0, 10, {}},
        {"a double ratio", 10, 2, 3, false, 6, 4, {6}},
        {"a huge ratio saturates instead of wrapping", 10, 1e30f, 1000, false, 10, 0, {2147483647}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        hits.clear();
        Damageable* d = Body(c.hp, false);
        d->DamagesRatio = c.ratio;
        EXPECT_EQ(d->TakeDamages(c.damages, nullptr, Engine::Vector3::Zero(), c.ignoreRatio), c.returned);
        EXPECT_EQ(d->CurrentHp(), c.left);
        EXPECT_EQ(hits, c.hitEvents);
    }
}

TEST_F(DamageableTest, TheFrontShieldBlocksHitsFromAheadOnly) {
    struct Case {
        float sourceAngle;
        bool ignoreShield;
        int returned;
    };
    // angleNoDamage 60: sources less than 60 degrees off forward are blocked.
    const std::vector<Case> cases = {{0, false, 0},  {45, false, 0}, {-45, false, 0}, {59, false, 0},
                                     {61, false, 2}, {90, false, 2}, {180, false, 2}, {45, true, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sourceAngle);
        hits.clear();
        Damageable* d = Body(10, false);
        d->RestrictDamageAngle = true;
        d->angleNoDamage = 60;
        EXPECT_EQ(d->TakeDamages(2, Source(c.sourceAngle), c.ignoreShield), c.returned);
        // A blocked hit is silent as well as harmless: it must not raise onHit.
        EXPECT_EQ(hits.size(), c.returned > 0 ? 1u : 0u);
    }
}

TEST_F(DamageableTest, ShieldOnlyMattersWhenSwitchedOnAndHitsWithoutDirectionPassIt) {
    Damageable* d = Body(10, false);
    // The widest angle is set without the switch, so even a hit from straight ahead still lands.
    d->angleNoDamage = 180;
    EXPECT_EQ(d->TakeDamages(1, Source(0), false), 1); // shield off
    d->RestrictDamageAngle = true;
    // No direction: the angle reads 0, which is inside any positive shield angle.
    EXPECT_EQ(d->TakeDamages(1, nullptr, Engine::Vector3::Zero(), false), 0);
    // The comparison is strict: an angle of 0 is not less than 0, so a shield of 0 degrees blocks
    // nothing.
    d->angleNoDamage = 0;
    EXPECT_EQ(d->TakeDamages(1, nullptr, Engine::Vector3::Zero(), false), 1);
}

TEST_F(DamageableTest, DeathDestroysThenDiesAndADeadBodyTakesNothing) {
    Damageable* d = Body(3);
    std::vector<std::string> order;
    d->onDestroy.Subscribe(d, [&](bool) { order.push_back("destroy"); });
    d->onDie.Subscribe(d, [&] { order.push_back("die"); });
    d->onPlayHitFx.Subscribe(d, [&](Engine::TemplateRef) { order.push_back("hitfx"); });
    EXPECT_EQ(d->TakeDamages(1, nullptr, false), 1);
    // Two points are left after the first hit, so a hit of 5 returns 2. This killing hit adds no
    // "hitfx" to the order; the single entry comes from the hit the body survived.
    EXPECT_EQ(d->TakeDamages(5, nullptr, false), 2);
    EXPECT_EQ(order, (std::vector<std::string>{"hitfx", "destroy", "die"}));
    EXPECT_EQ(destroys, std::vector<bool>{false});
    EXPECT_TRUE(d->Object().IsDestroying());
    // No tick has run since the death, so the object can still be reached and hit. That must
    // return 0 and not raise onDie again.
    EXPECT_EQ(d->TakeDamages(5, nullptr, false), 0);
    EXPECT_EQ(deaths, 1);
}

TEST_F(DamageableTest, KeptBodiesCanBeBroughtBackBySetup) {
    Damageable* d = Body(2, false);
    d->TakeDamages(2, nullptr, false);
    EXPECT_EQ(deaths, 1);
    EXPECT_FALSE(d->Object().IsDestroying());
    EXPECT_FLOAT_EQ(d->HpRatio(), 0);
    d->SetupHp(4);
    // SetupHp sets the maximum along with the current points: 3 left of 4 gives the 0.75 below.
    EXPECT_EQ(d->TakeDamages(1, nullptr, false), 1);
    EXPECT_FLOAT_EQ(d->HpRatio(), 0.75f);
    // The maximum comes first and the current value second, so this body holds 9 points out of 6.
    d->SetupRawHp(6, 9); // no clamping
    EXPECT_EQ(d->CurrentHp(), 9);
    d->SetCurrentHp(-3);
    EXPECT_EQ(d->CurrentHp(), 0);
    // With a maximum of 0 the ratio must read 0, not the NaN that 0 / 0 would give.
    d->SetupHp(0);
    EXPECT_EQ(d->HpRatio(), 0);
}

TEST_F(DamageableTest, AHardDestroyIsReportedAsSuch) {
    Damageable* d = Body(2);
    // The body still has its 2 points: destroying it by force raises onDestroy with true and
    // leaves onDie silent.
    d->ForceDestroy(true);
    EXPECT_EQ(destroys, std::vector<bool>{true});
    EXPECT_EQ(deaths, 0);
}

// ---------------------------------------------------------------------------------------------------
class DeathHandlerTest : public ::testing::Test {
protected:
    DeathHandlerTest() {
        character = scene.CreateObject("Character");
        health = character->AddComponent<Damageable>();
        // The character must outlive its death, since the tests go on to read and revive it.
        health->destroyAtDeath = false;
        health->SetupHp(3);
        handler = character->AddComponent<Wavecity::DeathHandler>();
        // The handle has to be set before the first tick, because Start uses it to subscribe to
        // the health.
        handler->damageable = Engine::ComponentHandle<Damageable>(health);
        handler->onDie.Subscribe(handler, [this] { ++deaths; });
        enemy = scene.CreateObject("Enemy");
        zone = enemy->AddComponent<Wavecity::DeathZone>();
        // The arm has no DeathZone of its own, so a contact with it counts through its parent.
        Engine::SceneObject* arm = scene.CreateObject("Arm", enemy);
        armCollider = arm;
        Tick(40); // past the first contact delay; Start subscribed the handler
    }
    void Tick(int frames) {
        for (int i = 0; i < frames; ++i)
            scene.Tick(1.0f / 60);
    }

    Engine::Scene scene;
    Engine::SceneObject* character;
    Engine::SceneObject* enemy;
    Engine::SceneObject* armCollider;
    Damageable* health;
    Wavecity::DeathHandler* handler;
    Wavecity::DeathZone* zone;
    int deaths = 0;
};

TEST_F(DeathHandlerTest, ContactsCostOnePointSpacedByTheInvincibilityDelay) {
    handler->OnTriggerStay(*armCollider); // the zone is found on a parent
    handler->OnTriggerStay(*enemy);       // a second contact in the same step
    EXPECT_EQ(health->CurrentHp(), 2);
    Tick(20); // 0.33 s: still inside the 0.5 s delay
    handler->OnTriggerStay(*enemy);
    EXPECT_EQ(health->CurrentHp(), 2);
    // 35 frames, about 0.58 s, have now passed since the hit that counted. The contact refused at
    // frame 20 did not restart the delay; if it had, only 0.25 s would have passed and the next
    // one would fail.
    Tick(15);
    handler->OnTriggerStay(*enemy);
    EXPECT_EQ(health->CurrentHp(), 1);
}

TEST_F(DeathHandlerTest, OnlyEnabledHitZonesHurt) {
    Engine::SceneObject* wall = scene.CreateObject("Wall");
    handler->OnTriggerStay(*wall);
    zone->SetEnabled(false);
    handler->OnTriggerStay(*enemy);
    EXPECT_EQ(health->CurrentHp(), 3);
}

TEST_F(DeathHandlerTest, GodModeAndProtectionIgnoreHitsAndDeath) {
    struct Case {
        const char* name;
        bool god;
        float protect; // < 0: none
        int hpAfter;
    };
    const std::vector<Case> cases = {
        {"god mode", true, -1, 3}, {"protected", false, 2, 3}, {"nothing", false, -1, 2}};
    Engine::LogCapture log; // no core definition here: reviving warns and protects for 0 s
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        health->SetupHp(3);
        handler->godMode = c.god;
        // Clears the protection of the row before, whose 2 s outlast the 40 frames ticked here.
        handler->protectUntil = -1;
        if (c.protect > 0) handler->Protect(c.protect);
        // About 0.67 s: long enough for the contact delay of an earlier row to end, short enough
        // for the 2 s protection to hold. A refused hit is then due to the row's own setting.
        Tick(40);
        handler->OnTriggerStay(*enemy);
        EXPECT_EQ(health->CurrentHp(), c.hpAfter);
        handler->DieNow();
        // An hpAfter of 2 marks the row where the hit landed, which is also the one where DieNow
        // may take effect.
        EXPECT_EQ(handler->Dead(), c.hpAfter == 2);
        if (handler->Dead()) handler->Revive();
    }
}

TEST_F(DeathHandlerTest, TheLastHitDeclaresDeathOnceAndReviveProtects) {
    for (int i = 0; i < 3; ++i) {
        handler->OnTriggerStay(*enemy);
        // 35 frames outlast the 0.5 s delay, so each of the three contacts costs its point.
        Tick(35);
    }
    EXPECT_EQ(health->CurrentHp(), 0);
    EXPECT_TRUE(handler->Dead());
    EXPECT_EQ(deaths, 1);
    // The last hit already declared the death, so a second declaration must not raise onDie again.
    handler->DieNow();
    EXPECT_EQ(deaths, 1);

    int revives = 0;
    auto sub = handler->onRevive.Subscribe([&] { ++revives; });
    Engine::LogCapture log; // no core definition here: a warning, and no protection time
    health->SetupHp(3);
    handler->Revive();
    EXPECT_FALSE(handler->Dead());
    EXPECT_EQ(revives, 1);
    handler->Protect(3);
    EXPECT_TRUE(handler->IsProtected());
    // A shorter protection replaces a longer one.
    handler->Protect(1);
    // 70 frames are about 1.17 s: past the 1 s protection but well inside the earlier 3 s one, so
    // the check fails if the longer one survives.
    Tick(70);
    EXPECT_FALSE(handler->IsProtected());
}

TEST_F(DeathHandlerTest, ACharacterWithoutHealthDiesAtTheFirstContact) {
    Engine::SceneObject* ghost = scene.CreateObject("Ghost");
    auto* h = ghost->AddComponent<Wavecity::DeathHandler>();
    int died = 0;
    auto sub = h->onDie.Subscribe([&] { ++died; });
    // Runs the new handler's Start and gets past its first contact delay. It has no damageable to
    // take points from, so the contact leads straight to death.
    Tick(40);
    h->OnTriggerStay(*enemy);
    EXPECT_EQ(died, 1);
}

TEST_F(DeathHandlerTest, ADisabledHandlerDeclaresNothing) {
    handler->SetEnabled(false);
    // The points do run out here, but the disabled handler must not turn that into a death.
    health->TakeDamages(5, nullptr, false);
    EXPECT_FALSE(handler->Dead());
    EXPECT_EQ(deaths, 0);
}

} // namespace
