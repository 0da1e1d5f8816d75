/*
 * Writes the data for a short two-level run into a temporary folder, builds the run's root objects
 * from it, and gives tests direct pointers to the controllers. The constructor writes the files
 * and fills the feature list before calling Build, which switches the features, builds the scene
 * and hands the core controller its character template. Questions about the current character and
 * state go to the core controller on each call, so the answers follow the run as it advances.
 */
#pragma once
// A small run world: a core definition with two levels built from a handful of sections, a character
// template carrying the run's handlers, and the run's root objects (run controller, stages, camera,
// ambiance, feature switches) in a live scene.
#include "support/GameWorld.h"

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

// The core definition here names no player; the character template is set straight on the core
// controller in Build, so no player definition is written.
class RunWorld : public GameTest::GameWorld {
public:
    // `extraCoreFields` are added to the core definition, `extraFiles` (path, text) written beside.
    explicit RunWorld(bool levelDesign = true, std::string_view extraCoreFields = "",
                      std::vector<std::pair<std::string, std::string>> extraFiles = {},
                      std::vector<Toolkit::ABFeature> extraFeatures = {}) {
        // Extra files go first, so one that reuses a path written below ends up with the fixture's
        // text. Give them paths of their own.
        for (const auto& [path, text] : extraFiles)
            dir.Write(path, text);
        dir.Write("templates/tile.json", GameTest::kTileTemplate);
        dir.Write("templates/finish.json", GameTest::kFinishTemplate);
        // Sections of three rows with the start at the south and the end at the north.
        const char* rows[] = {R"(".E.", "###", ".S.")", R"("..E", "###", "S..")", R"("E..", "###", "..S")",
                              R"(".E.", "#.#", "###", ".S.")"};
        // The third argument alternates 0, 1, 0, 1, so s0 and s2 share one value and s1 and s3 the
        // other. Rows are listed from north to south: s1 runs from the left column to the right,
        // s2 the opposite way, and s3 has a fourth row with a gap in the middle. The bound must
        // match the size of `rows`.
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
        // The two points are found by child name, so "Reach" and "Pass" must match the children
        // below. They sit 2 units apart along z, at 6 and 8.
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
        // The bosses are bare named objects, enough for a test to see by name which one was picked
        // from the first level's pool.
        dir.Write("templates/boss_a.json", R"({ "name": "BossA" })");
        dir.Write("templates/boss_b.json", R"({ "name": "BossB" })");
        // The index becomes one digit of each colour, so every ambiance can be told apart: number
        // 1 gets fog #108080 and ground #414040. It has to stay a single digit for the colours to
        // keep six.
        for (int i = 0; i < 3; ++i)
            dir.Write("defs/amb" + std::to_string(i) + ".json", R"({ "type": "AmbianceDef", "fogColor": "#)" +
                                                                    std::to_string(i) + R"(08080",
                           "specialColors": [ { "id": "ground", "color": "#4)" +
                                                                    std::to_string(i) + R"(4040" } ] })");
        // The id "ground" here is the same as the one in each ambiance's specialColors, which ties
        // the colour to the material named "floor".
        dir.Write("defs/ambiances.json", R"({ "type": "AmbiancesDef",
            "ambianceProgressionSimple": { "steps": [ { "ambiance": "amb0" } ] },
            "specialsMatRef": [ { "id": "ground", "materialRef": { "name": "floor" } } ] })");
        // The levels differ on purpose in shape: the first has three stages with an ambiance each
        // and a boss pool, the second has two stages and neither list. The designed list holds all
        // four sections, the plain one only s0 and s1.
        dir.Write("defs/prog.json", R"({ "type": "ProgressionDef",
            "sectionsDesigned": ["sections/s0", "sections/s1", "sections/s2", "sections/s3"],
            "sections": ["sections/s0", "sections/s1"],
            "levels": [
              { "stages": [ { "aiKillCount": 2 }, { "aiKillCount": 2 }, { "aiKillCount": 3 } ],
                "ambiances": ["amb0", "amb1", "amb2"], "bossPool": ["boss_a", "boss_b"],
                "randomDiffPool": [ { "element": 0, "weight": 1 }, { "element": 1, "weight": 1 } ] },
              { "stages": [ { "aiKillCount": 1 }, { "aiKillCount": 1 } ],
                "randomDiffPool": [ { "element": 1, "weight": 1 } ] } ] })");
        // `extraCoreFields` follows the last field directly, so non-empty text must begin with a
        // comma.
        dir.Write("defs/core.json", R"({ "type": "CoreDef", "progression": "prog",
            "ground": { "tilesSize": 2, "tilePrefab": "tile", "finishPrefab": "finish" },
            "finalCopter": "copter", "transitionZoneInfinitePrefab": "zone_infinite", "mapPrefab": "map" )" +
                                        std::string(extraCoreFields) + "}");
        features = GameTest::FeaturesDef(levelDesign, false);
        for (const auto& f : extraFeatures)
            features.features.push_back(f);
        // Comes last because it uses both the files and the feature list prepared above.
        Build();
    }

    // The run's root objects, made by the game's scene builder.
    void Build() {
        SwitchFeatures();
        BuildRun("core", "ambiances");
        // The run holds handles; they are resolved once here, so the raw pointers are only as
        // fresh as the last Build.
        core = run.core.Get();
        stages = run.stages.Get();
        cam = run.cam.Get();
        ambiance = run.ambiance.Get();
        // Possible only once BuildRun has produced the core controller, and needed before it makes
        // a character.
        core->playerPrefab = db->TemplateOf("player");
    }

    Engine::SceneObject* Player() const { return core->CurrentPlayerObject(); }
    // Null while there is no character, so a test can ask at any point after Build.
    Wavecity::TransitionHandler* Handler() const {
        return Player() ? Player()->GetComponent<Wavecity::TransitionHandler>() : nullptr;
    }
    std::string StateName() const { return core->CurrentState() ? core->CurrentState()->Name : "<none>"; }

    // Borrowed from the run's scene objects, and null until Build has filled them in.
    Wavecity::CoreController* core = nullptr;
    Wavecity::StagesController* stages = nullptr;
    Wavecity::CamController* cam = nullptr;
    Wavecity::AmbianceController* ambiance = nullptr;
};

} // namespace RunTest
