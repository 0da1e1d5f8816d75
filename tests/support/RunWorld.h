#pragma once
// A small run world: a core definition with two levels built from a handful of sections, a character
// template carrying the run's handlers, and the run's root objects (run controller, stages, camera,
// ambiance, feature switches) in a live scene.
#include "support/GameTestWorld.h"

#include "gamecore/CoreDef.h"
#include "gamecore/CoreDefProvider.h"
#include "levelgen/AmbianceController.h"
#include "levelgen/Section.h"
#include "levelgen/TransitionZone.h"
#include "player/TransitionHandler.h"
#include "run/CamController.h"
#include "run/CoreController.h"
#include "run/StagesController.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace RunTest {

class RunWorld {
public:
    // `extraCoreFields` are added to the core definition, `extraFiles` (path, text) written beside.
    explicit RunWorld(bool levelDesign = true, std::string_view extraCoreFields = "",
                      std::vector<std::pair<std::string, std::string>> extraFiles = {},
                      std::vector<Toolkit::ABFeature> extraFeatures = {}) {
        for (const auto& [path, text] : extraFiles)
            dir.Write(path, text);
        dir.Write("templates/tile.json", GameTest::kTileTemplate);
        dir.Write("templates/finish.json", GameTest::kFinishTemplate);
        // Sections of three rows with the start at the south and the end at the north.
        const char* rows[] = {R"(".E.", "###", ".S.")", R"("..E", "###", "S..")", R"("E..", "###", "..S")",
                              R"(".E.", "#.#", "###", ".S.")"};
        for (int i = 0; i < 4; ++i)
            dir.Write(
                "templates/sections/s" + std::to_string(i) + ".json",
                GameTest::SectionTemplate("S" + std::to_string(i), i % 2, rows[i],
                                          R"({ "name": "Decor", "components": [ { "type": "OptionalElement",
                                                     "instancePool": [ { "element": "Decor/A", "weight": 1 },
                                                                       { "element": "Decor/B", "weight": 1 } ],
                                                     "countToChoosePool": [ { "element": 1, "weight": 1 } ] } ],
                                                   "children": [ { "name": "A" }, { "name": "B" } ] })"));
        dir.Write("templates/player.json", R"({ "name": "Player",
            "components": [ { "type": "TransitionHandler" }, { "type": "WinHandler" } ] })");
        dir.Write("templates/copter.json", R"({ "name": "Copter",
            "components": [ { "type": "FinalCopter", "preDelta": [0, 10, -10], "catchDelta": [0, 2, 0],
                              "postDelta": [0, 10, 20], "moveInSpeed": 40, "moveOutSpeed": 40 } ] })");
        dir.Write("templates/zone_infinite.json", R"({ "name": "ZoneInfinite",
            "components": [ { "type": "TransitionZone", "transitionPointToReach": "Reach",
                              "transitionPointToPass": "Pass", "distanceToStartTransition": 3,
                              "distanceToTransitionPass": 2 } ],
            "children": [ { "name": "Reach", "position": [0, 0, 6] }, { "name": "Pass", "position": [0, 0, 8] } ] })");
        dir.Write("templates/map_ground.json",
                  R"({ "name": "MapGround", "components": [ { "type": "Ground" } ] })");
        dir.Write("templates/map.json", R"({ "name": "Map", "components": [ { "type": "MapGenerator",
            "groundSize": 10, "groundConstructionRange": 20, "groundDestructionRange": 30,
            "zones": [ { "valMax": 1, "groundPrefab": "map_ground" } ] } ] })");
        dir.Write("templates/boss_a.json", R"({ "name": "BossA" })");
        dir.Write("templates/boss_b.json", R"({ "name": "BossB" })");
        for (int i = 0; i < 3; ++i)
            dir.Write("defs/amb" + std::to_string(i) + ".json", R"({ "type": "AmbianceDef", "fogColor": "#)" +
                                                                    std::to_string(i) + R"(08080",
                           "specialColors": [ { "id": "ground", "color": "#4)" +
                                                                    std::to_string(i) + R"(4040" } ] })");
        dir.Write("defs/ambiances.json", R"({ "type": "AmbiancesDef",
            "ambianceProgressionSimple": { "steps": [ { "ambiance": "amb0" } ] },
            "specialsMatRef": [ { "id": "ground", "materialRef": { "name": "floor" } } ] })");
        dir.Write("defs/prog.json", R"({ "type": "ProgressionDef",
            "sectionsDesigned": ["sections/s0", "sections/s1", "sections/s2", "sections/s3"],
            "sections": ["sections/s0", "sections/s1"],
            "levels": [
              { "stages": [ { "aiKillCount": 2 }, { "aiKillCount": 2 }, { "aiKillCount": 3 } ],
                "ambiances": ["amb0", "amb1", "amb2"], "bossPool": ["boss_a", "boss_b"],
                "randomDiffPool": [ { "element": 0, "weight": 1 }, { "element": 1, "weight": 1 } ] },
              { "stages": [ { "aiKillCount": 1 }, { "aiKillCount": 1 } ],
                "randomDiffPool": [ { "element": 1, "weight": 1 } ] } ] })");
        dir.Write("defs/core.json", R"({ "type": "CoreDef", "progression": "prog",
            "ground": { "tilesSize": 2, "tilePrefab": "tile", "finishPrefab": "finish" },
            "finalCopter": "copter", "transitionZoneInfinitePrefab": "zone_infinite", "mapPrefab": "map" )" +
                                        std::string(extraCoreFields) + "}");
        db = std::make_unique<Engine::AssetDatabase>(dir.Path());
        GameTest::RegisterGameTypes(*db);
        features = GameTest::FeaturesDef(levelDesign, false);
        for (const auto& f : extraFeatures)
            features.features.push_back(f);
        Build();
    }

    // The run's root objects, as the game scene holds them.
    void Build() {
        GameTest::AddFeatures(scene, features);
        Engine::SceneObject* root = scene.CreateObject("Run", nullptr, false);
        root->AddComponent<Wavecity::CoreDefProvider>()->coreDef = db->Ref<Wavecity::CoreDef>("core");
        Engine::SceneObject* ambObj = scene.CreateObject("Ambiance", root);
        ambiance = ambObj->AddComponent<Wavecity::AmbianceController>();
        ambiance->ambiancesDef = db->Ref<Wavecity::AmbiancesDef>("ambiances");
        stages = scene.CreateObject("Stages", root)->AddComponent<Wavecity::StagesController>();
        cam = scene.CreateObject("Camera", root)->AddComponent<Wavecity::CamController>();
        Engine::SceneObject* dynamic = scene.CreateObject("Dynamic", root);
        Engine::SceneObject* coreObj = scene.CreateObject("Core", root);
        core = coreObj->AddComponent<Wavecity::CoreController>();
        core->def = db->Ref<Wavecity::CoreDef>("core");
        core->dynamicCont = dynamic->Handle();
        core->stagesController = Engine::ComponentHandle<Wavecity::StagesController>(stages);
        core->cam = Engine::ComponentHandle<Wavecity::CamController>(cam);
        core->playerPrefab = db->TemplateOf("player");
        root->SetActive(true);
    }

    Engine::SceneObject* Player() const { return core->CurrentPlayerObject(); }
    Wavecity::TransitionHandler* Handler() const {
        return Player() ? Player()->GetComponent<Wavecity::TransitionHandler>() : nullptr;
    }
    void Tick(int frames = 1, float dt = 1.0f / 60) {
        for (int i = 0; i < frames; ++i)
            scene.Tick(dt);
    }
    // Frames until `done` holds, at most `maxFrames`; false when it never did.
    template <typename F>
    bool TickUntil(F done, int maxFrames = 600) {
        for (int i = 0; i < maxFrames; ++i) {
            if (done()) return true;
            scene.Tick(1.0f / 60);
        }
        return done();
    }
    std::string StateName() const { return core->CurrentState() ? core->CurrentState()->Name : "<none>"; }

    GameTest::TempDir dir;
    std::unique_ptr<Engine::AssetDatabase> db;
    Toolkit::ABFeaturesDef features;
    Engine::Scene scene;
    Wavecity::CoreController* core = nullptr;
    Wavecity::StagesController* stages = nullptr;
    Wavecity::CamController* cam = nullptr;
    Wavecity::AmbianceController* ambiance = nullptr;
};

} // namespace RunTest
