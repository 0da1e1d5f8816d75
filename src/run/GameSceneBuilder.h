#pragma once
// Builds the run's root objects in a game scene from the core definition: the run controller with its
// dynamic container, the stages, the camera rig, the ambiance, the enemy manager, the spawner and its
// two spawn position logics, all under one root that provides the core definition and holds the
// pickups registry.
// The application adds the managers of other layers (feature switches, interface, meta game).
#include "engine/scene/Fields.h"
#include "engine/scene/Handle.h"

#include <string_view>

namespace Engine {
class AssetDatabase;
class Scene;
class SceneObject;
} // namespace Engine

namespace Wavecity {

class AILevelSpawner;
class AmbianceController;
class AmbiancesDef;
class CoreDef;
class CamController;
class CoreController;
class StagesController;

// What Build made, as handles: a holder finds them gone rather than dangling once the scene drops them.
struct GameSceneObjects {
    Engine::ObjectHandle root;
    Engine::ObjectHandle dynamicCont;
    Engine::ComponentHandle<CoreController> core;
    Engine::ComponentHandle<StagesController> stages;
    Engine::ComponentHandle<CamController> cam;
    Engine::ComponentHandle<AmbianceController> ambiance;
    Engine::ComponentHandle<AILevelSpawner> spawner;
};

struct GameSceneBuilder {
    static constexpr std::string_view DefaultCoreDef = "core/core";
    static constexpr std::string_view DefaultAmbiances = "core/ambiances";

    // Loads the definitions (throwing the database's AssetError on bad data) and creates the objects.
    // A pools manager and an enemy manager are added when the scene has none.
    static GameSceneObjects Build(Engine::Scene& scene, Engine::AssetDatabase& assets,
                                  std::string_view coreDefId = DefaultCoreDef,
                                  std::string_view ambiancesId = DefaultAmbiances);
    // The same from definitions at hand (a test's own, say); `ambiances` may be empty.
    static GameSceneObjects Build(Engine::Scene& scene, Engine::AssetRef<CoreDef> core,
                                  Engine::AssetRef<AmbiancesDef> ambiances);
};

} // namespace Wavecity
