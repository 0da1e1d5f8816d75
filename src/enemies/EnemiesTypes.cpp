/*
 * Enters the enemies' classes in the two engine registries, one Register call per class. Classes
 * that sit on scene objects go to the component registry, the two definition classes to the asset
 * registry. The function keeps no state and decides nothing at run time, so a new enemy class
 * needs both its header among the includes and its own line in the matching block.
 */
#include "enemies/EnemiesTypes.h"

#include "enemies/AI.h"
#include "enemies/AICharge.h"
#include "enemies/AIHitEffect.h"
#include "enemies/AIInvincible.h"
#include "enemies/AILevelSpawner.h"
#include "enemies/AIManager.h"
#include "enemies/AIMaterialsProvider.h"
#include "enemies/AISpawnPositionLogicInfinite.h"
#include "enemies/AISpawnPositionLogicLevelDesign.h"
#include "enemies/AISplitOnDeath.h"
#include "enemies/AITrail.h"
#include "enemies/AIVisualHP.h"
#include "enemies/AiAnim.h"
#include "enemies/AiKillSounds.h"
#include "enemies/AiSpawnScaleUp.h"
#include "enemies/BossFallingProjectile.h"
#include "enemies/BossProjection.h"
#include "enemies/BossSpawnAI.h"
#include "enemies/BossSpawnAround.h"
#include "enemies/BossWarningZone.h"
#include "enemies/DestroyMapPartsOnCollide.h"
#include "enemies/FreezeAI.h"
#include "enemies/MaterialMatchAI.h"
#include "enemies/SlowDownAI.h"
#include "engine/assets/AssetRegistry.h"
#include "engine/assets/ComponentRegistry.h"
#include "gamecore/defs/AIDef.h"
#include "gamecore/defs/AiWavesDef.h"

namespace Wavecity {

void RegisterEnemiesTypes(Engine::ComponentRegistry& components, Engine::AssetRegistry& assets) {
    components.Register<AI>();
    components.Register<AIManager>();
    components.Register<AiAnim>();
    components.Register<AIInvincible>();
    components.Register<AIVisualHP>();
    components.Register<AIHitEffect>();
    components.Register<AITrail>();
    components.Register<AiSpawnScaleUp>();
    components.Register<AiKillSounds>();
    components.Register<AICharge>();
    components.Register<AISplitOnDeath>();
    components.Register<FreezeAI>();
    // Having no saved fields is no reason to be left out: SlowDownAI and DestroyMapPartsOnCollide
    // declare no VisitFields, yet both are registered.
    components.Register<SlowDownAI>();
    components.Register<DestroyMapPartsOnCollide>();
    components.Register<AILevelSpawner>();
    components.Register<AISpawnPositionLogicInfinite>();
    components.Register<AISpawnPositionLogicLevelDesign>();
    components.Register<BossSpawnAround>();
    components.Register<BossProjection>();
    // BossSpawnAround looks for this component on the marker it spawns and passes it the warning
    // time, so the two belong together.
    components.Register<BossWarningZone>();
    components.Register<BossFallingProjectile>();
    components.Register<BossSpawnAI>();
    components.Register<AIMaterialsProvider>();
    components.Register<MaterialMatchAI>();

    assets.Register<AIDef>();
    assets.Register<AiWavesDef>();
}

} // namespace Wavecity
