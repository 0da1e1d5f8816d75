/*
 * Fills an asset database with the component and asset types of the engine, the toolkit and the
 * game by calling each module's own registration function. A module with new types needs its call
 * here before tests can load data that names them.
 */
#pragma once
// Every type the authored game data names, for tests that load the real data folder.
#include "enemies/EnemiesTypes.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/render/RenderComponents.h"
#include "levelgen/LevelgenTypes.h"
#include "player/PlayerTypes.h"
#include "player/progress/ProgressTypes.h"
#include "run/RunTypes.h"
#include "run/pickups/PickupsTypes.h"
#include "toolkit/audio/AudioTypes.h"
#include "toolkit/features/FeatureTypes.h"
#include "toolkit/fx/FxTypes.h"
#include "toolkit/localization/LocalizationTypes.h"
#include "toolkit/menus/MenusTypes.h"
#include "toolkit/pooling/PoolingTypes.h"
#include "weapons/WeaponsTypes.h"

namespace RunTest {

inline void RegisterAllGameTypes(Engine::AssetDatabase& db) {
    // References, so the types land in the database's own registries; a plain auto would ask for a
    // copy. Modules that define only components take just the first.
    auto& c = db.ComponentTypes();
    auto& a = db.AssetTypes();
    Engine::RegisterPhysicsComponents(c);
    Engine::RegisterRenderComponents(c);
    Toolkit::RegisterPoolingTypes(c);
    Toolkit::RegisterAudioTypes(c);
    Toolkit::RegisterFeatureTypes(c, a);
    Toolkit::RegisterFxTypes(c);
    Toolkit::RegisterLocalizationTypes(c);
    Toolkit::RegisterMenusTypes(c);
    Wavecity::RegisterRunTypes(c, a);
    Wavecity::RegisterLevelgenTypes(c, a);
    Wavecity::RegisterPickupsTypes(c, a);
    Wavecity::RegisterPlayerTypes(c, a);
    Wavecity::RegisterProgressTypes(c, a);
    Wavecity::RegisterEnemiesTypes(c, a);
    Wavecity::RegisterWeaponsTypes(c, a);
}

} // namespace RunTest
