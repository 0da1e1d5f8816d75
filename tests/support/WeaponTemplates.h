/*
 * Both functions splice their arguments between raw string pieces and return one complete JSON
 * object, which a test can store as a template. A gun refers to its bullet only by the name given
 * as `projectile`, so the bullet has to be stored under that same name.
 */
#pragma once
// Small weapon and projectile templates for the tests, as JSON.
#include <string>
#include <string_view>

namespace WeaponsTest {

// A pooled straight shot on the player's projectile layer with a damage budget.
inline std::string BulletJson(float speed = 20, int damage = 5, bool pierce = false, bool invincible = false,
                              float maxDistance = 40, float radius = 0.2f) {
    // std::to_string writes floats with six decimals, so 0.2 becomes 0.200000 and anything below
    // half a millionth becomes zero. Booleans are spelled out by hand because to_string would give
    // 1 or 0, which are numbers in JSON.
    return R"({ "name": "Bullet", "layer": "PlayerProjectile", "components": [
        { "type": "PooledObject" },
        { "type": "ProjectileStraight", "speedForward": { "defaultValue": )" +
           std::to_string(speed) + R"( }, "maxDistance": )" + std::to_string(maxDistance) + R"(,
          "disableDuration": 0.1, "visual": "Visual", "minY": 0 },
        { "type": "ProjectileHitDamages", "damageUp": { "defaultValue": )" +
           std::to_string(damage) + R"( }, "passThrow": )" + (pierce ? "true" : "false") +
           R"(, "invincible": )" + (invincible ? "true" : "false") + R"( },
        { "type": "Body", "kind": "kinematic", "continuous": true },
        { "type": "SphereCollider", "radius": )" +
           std::to_string(radius) + R"(, "isTrigger": true } ],
      "children": [ { "name": "Visual" } ] })";
}

// A weapon firing `projectile` at the nearest enemy every `delay` seconds.
inline std::string GunJson(std::string_view projectile, float delay = 0.5f, float count = 1, float unlock = 1,
                           float spread = 10, bool perfectTarget = false) {
    // `projectile` goes between quotes unescaped, so it must hold no quote or backslash. "Muzzle"
    // appears both as spawnOrigin and as the child's name, and the two must change together.
    return R"({ "name": "Gun", "components": [
        { "type": "Weapon", "autoShootDelay": { "defaultValue": )" +
           std::to_string(delay) + R"( }, "projectileCount": { "defaultValue": )" + std::to_string(count) +
           R"( }, "unlockState": { "defaultValue": )" + std::to_string(unlock) +
           R"( }, "projectileLauncher": ".",
          "aimDef": { "type": "AIM_AUTO_NEAR", "aimAutoRadius": 25, "perfectTarget": )" +
           (perfectTarget ? "true" : "false") + R"( } },
        { "type": "ProjectileLauncher", "projectilePrefab": ")" +
           std::string(projectile) + R"(", "angleSpread": )" + std::to_string(spread) +
           R"(, "spawnOrigin": "Muzzle" } ],
      "children": [ { "name": "Muzzle", "position": [0, 1, 0] } ] })";
}

} // namespace WeaponsTest
