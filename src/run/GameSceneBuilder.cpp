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
#include "toolkit/fx/FXCamAnimator.h"
#include "toolkit/fx/OccluderFader.h"
#include "toolkit/pooling/PoolsManager.h"

namespace Wavecity {

GameSceneObjects GameSceneBuilder::Build(Engine::Scene& scene, Engine::AssetDatabase& assets,
                                         std::string_view coreDefId, std::string_view ambiancesId) {
    return Build(scene, assets.Ref<CoreDef>(coreDefId), assets.Ref<AmbiancesDef>(ambiancesId));
}

GameSceneObjects GameSceneBuilder::Build(Engine::Scene& scene, Engine::AssetRef<CoreDef> core,
                                         Engine::AssetRef<AmbiancesDef> ambiances) {

    // Built switched off and switched on at the end, so every component wakes with the tree complete.
    Engine::SceneObject* root = scene.CreateObject("Run", nullptr, false);
    root->AddComponent<CoreDefProvider>()->coreDef = core;

    if (!Toolkit::PoolsManager::Instance())
        scene.CreateObject("Pools", root)->AddComponent<Toolkit::PoolsManager>();

    if (!AIManager::Instance()) scene.CreateObject("Enemies", root)->AddComponent<AIManager>();
    if (!AIMaterialsProvider::Instance())
        scene.CreateObject("EnemyMaterials", root)->AddComponent<AIMaterialsProvider>()->coreDef = core;
    Engine::SceneObject* spawnerObj = scene.CreateObject("Spawner", root);
    AILevelSpawner* spawner = spawnerObj->AddComponent<AILevelSpawner>();
    auto* endless = spawnerObj->AddComponent<AISpawnPositionLogicInfinite>();
    auto* designed = spawnerObj->AddComponent<AISpawnPositionLogicLevelDesign>();
    // The pickups registry sits on the root, among the parents of every section placed under the
    // dynamic container, where the sections' pickup spawners look for it.
    auto* pickups = root->AddComponent<PickupsController>();

    Engine::SceneObject* ambianceObj = scene.CreateObject("Ambiance", root);
    AmbianceController* ambiance = ambianceObj->AddComponent<AmbianceController>();
    ambiance->ambiancesDef = ambiances;
    ambiance->skyMatRef.name = "sky";
    // The frame's sky and fog, which the ambiance sets.
    auto* environment = ambianceObj->AddComponent<Engine::SceneEnvironment>();
    environment->drawFloor = true;
    environment->floorHeight = -2;

    StagesController* stages = scene.CreateObject("Stages", root)->AddComponent<StagesController>();
    Engine::SceneObject* rig = scene.CreateObject("CameraRig", root);
    CamController* cam = rig->AddComponent<CamController>();
    // The rig's animator locks the camera onto the character at the victory; the camera renders its
    // depth (DEPTH_PASS).
    cam->animated = true;
    cam->depthTexture = true;
    cam->gooRenderCont = scene.CreateObject("GooRender", rig)->Handle();
    Engine::SceneObject* camera = scene.CreateObject("Camera", root);
    camera->AddComponent<Engine::CameraComponent>()->fov = 50;
    camera->AddComponent<Toolkit::FXCamAnimator>();
    cam->renderCamera = camera->Handle();
    // Walls between the camera and the character it follows are drawn see-through.
    rig->AddComponent<Toolkit::OccluderFader>()->eye = camera->Handle();

    // Everything a run creates lives under the dynamic container, which the run's clean-up empties:
    // the spawner's enemies too, or a new run would start inside the last one's horde.
    Engine::SceneObject* dynamicCont = scene.CreateObject("Dynamic", root);
    spawner->spawnCont = dynamicCont->Handle();
    CoreController* controller = scene.CreateObject("Core", root)->AddComponent<CoreController>();
    controller->def = core;
    controller->dynamicCont = dynamicCont->Handle();
    controller->stagesController = Engine::ComponentHandle<StagesController>(stages);
    controller->cam = Engine::ComponentHandle<CamController>(cam);
    controller->ambianceController = Engine::ComponentHandle<AmbianceController>(ambiance);
    controller->aiLevelSpawner = Engine::ComponentHandle<AILevelSpawner>(spawner);
    controller->spawnPositionLogicInfinite = Engine::ComponentHandle<AISpawnPositionLogicInfinite>(endless);
    controller->spawnPositionLogicLevelDesign =
        Engine::ComponentHandle<AISpawnPositionLogicLevelDesign>(designed);
    controller->pickupController = Engine::ComponentHandle<PickupsController>(pickups);

    root->SetActive(true);
    GameSceneObjects out;
    out.root = root->Handle();
    out.dynamicCont = dynamicCont->Handle();
    out.core = Engine::HandleOf(controller);
    out.stages = Engine::HandleOf(stages);
    out.cam = Engine::HandleOf(cam);
    out.ambiance = Engine::HandleOf(ambiance);
    out.spawner = Engine::HandleOf(spawner);
    return out;
}

} // namespace Wavecity
