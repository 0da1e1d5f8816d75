/*
 * Hands the character's progress types to the engine: those attached to objects go to the
 * component registry, those loaded as data go to the asset registry.
 */
#include "player/progress/ProgressTypes.h"

#include "engine/assets/AssetRegistry.h"
#include "engine/assets/ComponentRegistry.h"
#include "player/progress/ItemDef.h"
#include "player/progress/PickupAutoCatcher.h"
#include "player/progress/PickupCatcher.h"
#include "player/progress/PlayerLevelHandler.h"
#include "stats/BuffDef.h"
#include "stats/BuffsHandler.h"

namespace Wavecity {

void RegisterProgressTypes(Engine::ComponentRegistry& components, Engine::AssetRegistry& assets) {
    components.Register<PlayerLevelHandler>();
    components.Register<PickupCatcher>();
    components.Register<PickupAutoCatcher>();
    components.Register<BuffsHandler>();
    assets.Register<ItemDef>();
    assets.Register<BuffDef>();
}

} // namespace Wavecity
