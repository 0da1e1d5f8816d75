/*
 * Gathers the registration calls of the engine, the toolkit and the game's modules in one
 * function, so that a caller fills the three registries with a single call. Component types and
 * definition asset types go into registries obtained from the asset database, while methods go
 * into a separate registry that the caller passes in. Control runs straight down, with no
 * condition and no result to check.
 */
#include "ui/GameTypes.h"

#include "city/CityTypes.h"
#include "enemies/EnemiesTypes.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/render/RenderComponents.h"
#include "engine/scene/MethodRegistry.h"
#include "levelgen/LevelgenTypes.h"
#include "meta/MetaTypes.h"
#include "player/PlayerTypes.h"
#include "player/progress/ProgressTypes.h"
#include "publisher/PublisherTypes.h"
#include "run/RunTypes.h"
#include "run/pickups/PickupsTypes.h"
#include "toolkit/audio/AudioTypes.h"
#include "toolkit/features/FeatureTypes.h"
#include "toolkit/fx/FxTypes.h"
#include "toolkit/localization/LocalizationTypes.h"
#include "toolkit/menus/MenusTypes.h"
#include "toolkit/pooling/PoolingTypes.h"
#include "ui/chestroom/ChestRoomTypes.h"
#include "ui/city/CityScreen.h"
#include "ui/hud/HudTypes.h"
#include "ui/levelup/LevelUpTypes.h"
#include "ui/menu/MenuTypes.h"
#include "ui/pause/PauseTypes.h"
#include "weapons/WeaponsTypes.h"

namespace Wavecity {

void RegisterGameTypes(Engine::AssetDatabase& assets, Engine::MethodRegistry& methods) {
    // Bound as references, so the calls below add to the registries the database hands out and not
    // to copies.
    Engine::ComponentRegistry& components = assets.ComponentTypes();
    Engine::AssetRegistry& defs = assets.AssetTypes();

    Engine::RegisterPhysicsComponents(components);
    Engine::RegisterRenderComponents(components);
    Engine::RegisterRenderMethods(methods);

    // Toolkit modules get no method registry here; only the feature call also receives the asset
    // registry.
    Toolkit::RegisterFeatureTypes(components, defs);
    Toolkit::RegisterLocalizationTypes(components);
    Toolkit::RegisterMenusTypes(components);
    Toolkit::RegisterPoolingTypes(components);
    Toolkit::RegisterAudioTypes(components);
    Toolkit::RegisterFxTypes(components);
    RegisterPublisherTypes(components, defs);

    // Types and methods are registered by separate calls, so a module that gains its first method
    // needs a second line here.
    RegisterRunTypes(components, defs);
    RegisterRunMethods(methods);
    RegisterPickupsTypes(components, defs);
    RegisterPickupsMethods(methods);
    RegisterLevelgenTypes(components, defs);
    RegisterLevelgenMethods(methods);
    RegisterPlayerTypes(components, defs);
    RegisterPlayerMethods(methods);
    RegisterProgressTypes(components, defs);
    RegisterEnemiesTypes(components, defs);
    RegisterWeaponsTypes(components, defs);
    RegisterWeaponsMethods(methods);
    // Without `defs`, this call has no asset registry to add definition types to.
    RegisterLevelUpTypes(components);
    RegisterLevelUpMethods(methods);
    RegisterHudTypes(components);
    RegisterHudMethods(methods);
    RegisterMetaTypes(components, defs);
    RegisterMetaMethods(methods);
    CityBuilding::RegisterCityTypes(components, defs);
    // Distinct from Toolkit::RegisterMenusTypes above, whose name differs by one letter; both
    // calls are needed.
    RegisterMenuTypes(components);
    RegisterCityScreenTypes(components);
    RegisterMenuMethods(methods);
    RegisterChestRoomTypes(components);
    RegisterChestRoomMethods(methods);
    RegisterPauseTypes(components);
    RegisterPauseMethods(methods);
}

} // namespace Wavecity
