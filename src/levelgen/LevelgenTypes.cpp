/*
 * Makes the level generation's components, its ambiance definitions and one callable method known
 * to the engine registries. The two functions only fill the registries passed to them and keep no
 * state of their own.
 */
#include "levelgen/LevelgenTypes.h"

#include "engine/assets/AssetRegistry.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/scene/MethodRegistry.h"
#include "levelgen/AmbianceController.h"
#include "levelgen/AmbianceDef.h"
#include "levelgen/DecorBehaviours.h"
#include "levelgen/DecorRandomizers.h"
#include "levelgen/GroundGenerator.h"
#include "levelgen/GroundMergedMesh.h"
#include "levelgen/MapGenerator.h"
#include "levelgen/OptionalElement.h"
#include "levelgen/Section.h"
#include "levelgen/TransitionZone.h"

namespace Wavecity {

// Components and assets go to separate registries: the first holds behaviours attached to scene
// objects, the second the ambiance definitions. A new component type of this folder needs its own
// line here to be registered along with the others.
void RegisterLevelgenTypes(Engine::ComponentRegistry& components, Engine::AssetRegistry& assets) {
    components.Register<Section>();
    components.Register<TransitionZone>();
    components.Register<TransitionCallCanPass>();
    components.Register<GroundGenerator>();
    components.Register<GroundPrefab>();
    components.Register<CombinedMesh>();
    components.Register<Ground>();
    components.Register<GroundMergedMesh>();
    components.Register<MapGenerator>();
    components.Register<MapPart>();
    components.Register<OptionalElement>();
    components.Register<ScaleWithTileSize>();
    components.Register<AmbianceController>();
    components.Register<AmbianceSpecialColor>();
    components.Register<AmbianceSpecialColorArray>();
    components.Register<AmbianceSpecialGooMat>();
    components.Register<AmbiancePrefabSpawner>();
    components.Register<AmbianceSpecialMesh>();
    components.Register<RandomRotation>();
    components.Register<RandomScale>();
    components.Register<Rotator>();
    components.Register<Rotate>();
    components.Register<FreezeRotation>();
    components.Register<FixedGlobalRotation>();
    components.Register<AnimDisableEvent>();
    components.Register<AnimSFX>();
    components.Register<TextureSwitcher>();
    components.Register<VolumetricGooToggle>();
    components.Register<AmbiantParticleColor>();

    assets.Register<AmbianceDef>();
    assets.Register<AmbiancesDef>();
}

void RegisterLevelgenMethods(Engine::MethodRegistry& methods) {
    // The string is the key by which events and the debug panel find the method, so it has to
    // match the spelling used in the data. Renaming the C++ method alone does not change that key.
    methods.Register<VolumetricGooToggle>("ToggleVolumtericGoo", &VolumetricGooToggle::ToggleVolumtericGoo);
}

} // namespace Wavecity
