// Contact damage from the enemies' bodies: the game's own enemy against a character built like the
// game's (a solid capsule and a larger hurt box), one point per contact spaced by the character's
// invulnerability delay, and only while a hurting zone that is switched on touches it.
#include "engine/physics/CapsuleCollider.h"
#include "health/DeathZone.h"
#include "player/DeathHandler.h"
#include "support/EnemyWorld.h"

#include <gtest/gtest.h>

namespace {

using EnemyTest::EnemyWorld;
using Engine::Vector3;

// The game's character's colliders: a solid capsule and a trigger hurt box reaching a little further.
constexpr std::string_view kCharacter = R"({
  "name": "Player", "layer": "Player",
  "components": [
    { "type": "Player", "damageable": ".", "deathHandler": "." },
    { "type": "Damageable", "initHp": 10, "destroyAtDeath": false },
    { "type": "DeathHandler", "damageable": ".", "invincibilityHitDelay": 0.5 },
    { "type": "Body", "kind": "kinematic", "mass": 1 },
    { "type": "CapsuleCollider", "radius": 0.4, "height": 1.6, "center": [0, 0.8, 0] }
  ],
  "children": [ { "name": "HurtBox", "layer": "Player", "components": [
    { "type": "SphereCollider", "radius": 0.55, "center": [0, 0.8, 0], "isTrigger": true } ] } ]
})";

struct ContactCase {
    const char* name;
    float distance;    // from the character to the enemy, along z
    float seconds;     // how long it stays there
    float awaySeconds; // then how long it stands far away
    bool zoneOn;       // the enemy's hurting zone switched on (off: frozen)
    bool godMode;      // the character ignores contact
    int hits;
};

// The smallest enemy's hurting zone (a ball of radius 0.35 at height 0.35, once scaled) meets the
// character's capsule (radius 0.4 from height 0.4) up to about 0.748 apart and its hurt box (radius
// 0.55 at height 0.8) up to about 0.779; their solid bodies keep them 0.645 apart.
const ContactCase kCases[] = {
    // Hits at the first step, then every 0.5 s (31 steps): steps 1, 32, 63, 94 within 120.
    {"TouchingTwoSeconds", 0.7f, 2.0f, 0.0f, true, false, 4},
    {"ReachedByTheHurtBoxOnly", 0.765f, 2.0f, 0.0f, true, false, 4},
    {"JustOutOfReach", 0.8f, 2.0f, 0.0f, true, false, 0},
    {"FarAway", 4.0f, 2.0f, 0.0f, true, false, 0},
    {"LeavesAfterOneSecond", 0.7f, 1.0f, 1.5f, true, false, 2},
    {"FrozenZone", 0.7f, 2.0f, 0.0f, false, false, 0},
    {"GodMode", 0.7f, 2.0f, 0.0f, true, true, 0},
};

class ContactDamage : public ::testing::TestWithParam<ContactCase> {};

TEST_P(ContactDamage, OnePointPerDelayOnlyWhileTouching) {
    const ContactCase& c = GetParam();
    EnemyWorld world;
    world.Build(kCharacter);
    Wavecity::AI* enemy = world.SpawnEnemy(world.db->TemplateOf("enemies/rat_0"), {0, 0, 20}, false);
    world.Tick(40); // past the first invulnerability delay
    auto* handler = world.player->Object().GetComponent<Wavecity::DeathHandler>();
    auto* health = world.player->Object().GetComponent<Wavecity::Damageable>();
    handler->SetGodMode(c.godMode);
    auto* zone = enemy->Object().GetComponentInChildren<Wavecity::DeathZone>(true);
    ASSERT_NE(zone, nullptr);
    zone->SetEnabled(c.zoneOn);
    const int hpBefore = health->CurrentHp();
    ASSERT_GT(hpBefore, c.hits); // the character outlives the case

    enemy->GetTransform().SetPosition(world.PlayerPosition() + Vector3{0, 0, c.distance});
    world.TickSeconds(c.seconds);
    enemy->GetTransform().SetPosition(world.PlayerPosition() + Vector3{0, 0, 20});
    world.TickSeconds(c.awaySeconds);

    EXPECT_EQ(hpBefore - health->CurrentHp(), c.hits);
    EXPECT_FALSE(handler->Dead());
}

INSTANTIATE_TEST_SUITE_P(Cases, ContactDamage, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
