#include "run/GameSceneBuilder.h"

#include "enemies/AILevelSpawner.h"
#include "enemies/AIManager.h"
#include "enemies/AIMaterialsProvider.h"
#include "enemies/AISpawnPositionLogicInfinite.h"
#include "enemies/AISpawnPositionLogicLevelDesign.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/render/CameraComponent.h"
#include "engine/render/SceneEnvironment.h"
#include "engine/scene/Scene.h"
#include "gamecore/CoreDef.h"
#include "gamecore/CoreDefProvider.h"
#include "levelgen/AmbianceController.h"
#include "run/CamController.h"
#include "run/CoreController.h"
#include "run/StagesController.h"
#include "run/pickups/PickupsController.h"
#include "toolkit/pooling/PoolsManager.h"

namespace Wavecity {

GameSceneObjects GameSceneBuilder::Build(Engine::Scene& scene, Engine::AssetDatabase& assets,
                                         std::string_view coreDefId, std::string_view ambiancesId) {
    const Engine::AssetRef<CoreDef> core = assets.Ref<CoreDef>(coreDefId);
    const Engine::AssetRef<AmbiancesDef> ambiances = assets.Ref<AmbiancesDef>(ambiancesId);

    GameSceneObjects out;
    // Built switched off and switched on at the end, so every component wakes with the tree complete.
    out.root = scene.CreateObject("Run", nullptr, false);
    out.root->AddComponent<CoreDefProvider>()->coreDef = core;

    if (!Toolkit::PoolsManager::Instance())
        scene.CreateObject("Pools", out.root)->AddComponent<Toolkit::PoolsManager>();

    if (!AIManager::Instance()) scene.CreateObject("Enemies", out.root)->AddComponent<AIManager>();
    if (!AIMaterialsProvider::Instance())
        scene.CreateObject("EnemyMaterials", out.root)->AddComponent<AIMaterialsProvider>()->coreDef = core;
    Engine::SceneObject* spawnerObj = scene.CreateObject("Spawner", out.root);
    out.spawner = spawnerObj->AddComponent<AILevelSpawner>();
    auto* endless = spawnerObj->AddComponent<AISpawnPositionLogicInfinite>();
    auto* designed = spawnerObj->AddComponent<AISpawnPositionLogicLevelDesign>();
    auto* pickups = scene.CreateObject("Pickups", out.root)->AddComponent<PickupsController>();

    Engine::SceneObject* ambianceObj = scene.CreateObject("Ambiance", out.root);
    out.ambiance = ambianceObj->AddComponent<AmbianceController>();
    out.ambiance->ambiancesDef = ambiances;
    out.ambiance->skyMatRef.name = "sky";
    // The frame's sky and fog, which the ambiance sets.
    auto* environment = ambianceObj->AddComponent<Engine::SceneEnvironment>();
    environment->drawFloor = true;
    environment->floorHeight = -2;

    out.stages = scene.CreateObject("Stages", out.root)->AddComponent<StagesController>();
    Engine::SceneObject* rig = scene.CreateObject("CameraRig", out.root);
    out.cam = rig->AddComponent<CamController>();
    out.cam->gooRenderCont = scene.CreateObject("GooRender", rig)->Handle();
    Engine::SceneObject* camera = scene.CreateObject("Camera", out.root);
    camera->AddComponent<Engine::CameraComponent>()->fov = 50;
    out.cam->renderCamera = camera->Handle();

    out.dynamicCont = scene.CreateObject("Dynamic", out.root);
    out.core = scene.CreateObject("Core", out.root)->AddComponent<CoreController>();
    out.core->def = core;
    out.core->dynamicCont = out.dynamicCont->Handle();
    out.core->stagesController = Engine::ComponentHandle<StagesController>(out.stages);
    out.core->cam = Engine::ComponentHandle<CamController>(out.cam);
    out.core->ambianceController = Engine::ComponentHandle<AmbianceController>(out.ambiance);
    out.core->aiLevelSpawner = Engine::ComponentHandle<AILevelSpawner>(out.spawner);
    out.core->spawnPositionLogicInfinite = Engine::ComponentHandle<AISpawnPositionLogicInfinite>(endless);
    out.core->spawnPositionLogicLevelDesign =
        Engine::ComponentHandle<AISpawnPositionLogicLevelDesign>(designed);
    out.core->pickupController = Engine::ComponentHandle<PickupsController>(pickups);

    out.root->SetActive(true);
    return out;
}

} // namespace Wavecity
