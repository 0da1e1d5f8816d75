/*
 * Stores the character and the run controller as handles, and hands the character back on request.
 * Setup also restarts the running cooldown from its authored value, so it must follow any change
 * to spawnCooldown.
 */
#include "enemies/BossSpawnAI.h"

#include "player/Player.h"
#include "run/CoreController.h"

namespace Wavecity {

void BossSpawnAI::VisitFields(Engine::FieldVisitor& v) {
    v.Field("spawnCooldown", spawnCooldown);
    v.Field("radiusNearToPlayer", radiusNearToPlayer);
    v.Field("radiusSpawn", radiusSpawn);
    v.Field("warningDelay", warningDelay);
    v.Field("numberOfAIsToSpawn", numberOfAIsToSpawn);
    v.Field("forcePrefab", forcePrefab);
}

void BossSpawnAI::Setup(Player* p, CoreController* c) {
    player = Engine::HandleOf(p);
    core = Engine::HandleOf(c);
    currentSpawnCooldown = spawnCooldown;
}

Player* BossSpawnAI::GetPlayer() const {
    return player.Get();
}

} // namespace Wavecity
