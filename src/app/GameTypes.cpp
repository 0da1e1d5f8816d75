#include "app/GameTypes.h"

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
#include "ui/hud/HudTypes.h"
#include "ui/levelup/LevelUpTypes.h"
#include "ui/menu/MenuTypes.h"
#include "ui/pause/PauseTypes.h"
#include "weapons/WeaponsTypes.h"

namespace App {

void RegisterGameTypes(Engine::AssetDatabase& assets, Engine::MethodRegistry& methods) {
    Engine::ComponentRegistry& components = assets.ComponentTypes();
    Engine::AssetRegistry& defs = assets.AssetTypes();

    Engine::RegisterPhysicsComponents(components);
    Engine::RegisterRenderComponents(components);
    Engine::RegisterRenderMethods(methods);

    Toolkit::RegisterFeatureTypes(components, defs);
    Toolkit::RegisterLocalizationTypes(components);
    Toolkit::RegisterMenusTypes(components);
    Toolkit::RegisterPoolingTypes(components);
    Toolkit::RegisterAudioTypes(components);
    Toolkit::RegisterFxTypes(components);
    Wavecity::RegisterPublisherTypes(components, defs);

    Wavecity::RegisterRunTypes(components, defs);
    Wavecity::RegisterRunMethods(methods);
    Wavecity::RegisterPickupsTypes(components, defs);
    Wavecity::RegisterPickupsMethods(methods);
    Wavecity::RegisterLevelgenTypes(components, defs);
    Wavecity::RegisterLevelgenMethods(methods);
    Wavecity::RegisterPlayerTypes(components, defs);
    Wavecity::RegisterPlayerMethods(methods);
    Wavecity::RegisterProgressTypes(components, defs);
    Wavecity::RegisterEnemiesTypes(components, defs);
    Wavecity::RegisterWeaponsTypes(components, defs);
    Wavecity::RegisterWeaponsMethods(methods);
    Wavecity::RegisterLevelUpTypes(components);
    Wavecity::RegisterLevelUpMethods(methods);
    Wavecity::RegisterHudTypes(components);
    Wavecity::RegisterHudMethods(methods);
    Wavecity::RegisterMetaTypes(components, defs);
    Wavecity::RegisterMetaMethods(methods);
    Wavecity::RegisterMenuTypes(components);
    Wavecity::RegisterMenuMethods(methods);
    Wavecity::RegisterPauseTypes(components);
    Wavecity::RegisterPauseMethods(methods);
}

} // namespace App
