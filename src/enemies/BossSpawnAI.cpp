/*
 * Keeps a spawn marker's authored settings and a handle to the character. Setup stores that handle
 * and refills the running cooldown from spawnCooldown; GetPlayer turns the handle back into a
 * pointer.
 */
#include "enemies/BossSpawnAI.h"

#include "health/CharacterTarget.h"

namespace Wavecity {

void BossSpawnAI::VisitFields(Engine::FieldVisitor& v) {
    v.Field("spawnCooldown", spawnCooldown);
    v.Field("radiusNearToPlayer", radiusNearToPlayer);
    v.Field("radiusSpawn", radiusSpawn);
    v.Field("warningDelay", warningDelay);
    v.Field("numberOfAIsToSpawn", numberOfAIsToSpawn);
    v.Field("forcePrefab", forcePrefab);
}

void BossSpawnAI::Setup(CharacterTarget* p) {
    player = Engine::HandleOf(p);
    currentSpawnCooldown = spawnCooldown;
}

CharacterTarget* BossSpawnAI::GetPlayer() const {
    return player.Get();
}

} // namespace Wavecity
