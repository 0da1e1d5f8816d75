#pragma once
// The base of every test world: what the executable sets up before it builds its scene, over a data
// folder of the test's own. The collision world of the game's layers, an asset database that knows
// every type and data-wired method the game registers, the feature switches, a renderer that draws
// nowhere holding the game's materials, and a live scene drawn through it. The run's objects come from
// the game's own scene builder. What the scene points to is declared before it, so the scene goes
// first at the end; a world that hands the scene objects of its own (definitions, a publisher kit, an
// input model) keeps them in a base listed before GameWorld, for the same reason.
#include "engine/assets/AssetDatabase.h"
#include "engine/assets/Instantiate.h"
#include "engine/physics/Body.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/MaterialFile.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/RenderComponents.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/MethodRegistry.h"
#include "engine/scene/Scene.h"
#include "gamecore/CoreDef.h"
#include "levelgen/AmbianceDef.h"
#include "run/GameSceneBuilder.h"
#include "support/TempDir.h"
#include "support/TestData.h"
#include "toolkit/features/ABFeaturesController.h"
#include "toolkit/features/ABFeaturesDef.h"
#include "ui/GameTypes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace GameTest {

using TempDir = TestSupport::TempDir;

// Every type and method of the game on `db`, as the executable registers them; for tests that make
// a database of their own. The methods go to `methods`, which a scene may then call through.
inline void RegisterGameTypes(Engine::AssetDatabase& db, Engine::MethodRegistry& methods) {
    Wavecity::RegisterGameTypes(db, methods);
}
// The same for a database whose templates no scene calls methods from.
inline void RegisterGameTypes(Engine::AssetDatabase& db) {
    Engine::MethodRegistry unused;
    Wavecity::RegisterGameTypes(db, unused);
}

// A switch list with the two the level generation asks about.
inline Toolkit::ABFeaturesDef FeaturesDef(bool levelDesign, bool mapParts) {
    Toolkit::ABFeaturesDef def;
    def.features.push_back({"Map_Level_Design", levelDesign, {}});
    def.features.push_back({"Map_Parts", mapParts, {}});
    return def;
}

// A feature controller answering from `def` (kept alive by the caller).
inline Toolkit::ABFeaturesController* AddFeatures(Engine::Scene& scene, const Toolkit::ABFeaturesDef& def) {
    Engine::SceneObject* obj = scene.CreateObject("Features", nullptr, false);
    auto* controller = obj->AddComponent<Toolkit::ABFeaturesController>();
    controller->def = Engine::AssetRef<Toolkit::ABFeaturesDef>(&def);
    obj->SetActive(true);
    return controller;
}

class GameWorld {
public:
    // Over the test's own throw-away data folder, `dir`: tests write the files they need, which the
    // database reads when first asked.
    GameWorld() : GameWorld(std::filesystem::path()) {}
    // Over `dataDir` (the game's own data folder, say); `dir` is still there for the test's files.
    explicit GameWorld(const std::filesystem::path& dataDir) {
        physics = Engine::PhysicsWorld::Load(TestSupport::DataDir() / "physics/layers.json");
        db = OpenDatabase(dataDir.empty() ? dir.Path() : dataDir);
        Engine::LoadMaterialFile(renderer.Materials(), TestSupport::DataDir() / "render/materials.json");
        scene.SetMethodRegistry(&methods);
        physics->Attach(scene);
        render.Attach(scene);
    }
    GameWorld(const GameWorld&) = delete;
    GameWorld& operator=(const GameWorld&) = delete;

    // Another database over `dataDir` that knows what the world's does.
    std::unique_ptr<Engine::AssetDatabase> OpenDatabase(const std::filesystem::path& dataDir) {
        auto out = std::make_unique<Engine::AssetDatabase>(dataDir);
        out->SetLayerNames(physics.get());
        Wavecity::RegisterGameTypes(*out, methods);
        return out;
    }

    // The feature controller, answering from `features`; call once the switches are set.
    Toolkit::ABFeaturesController* SwitchFeatures() { return AddFeatures(scene, features); }

    // The run's objects, made by the game's scene builder from definitions of the world's database
    // (an empty ambiances id: none) or from definitions at hand.
    Wavecity::GameSceneObjects BuildRun(std::string_view coreId = "core", std::string_view ambiancesId = "") {
        return BuildRun(db->Ref<Wavecity::CoreDef>(coreId),
                        ambiancesId.empty() ? Engine::AssetRef<Wavecity::AmbiancesDef>()
                                            : db->Ref<Wavecity::AmbiancesDef>(ambiancesId));
    }
    Wavecity::GameSceneObjects BuildRun(Engine::AssetRef<Wavecity::CoreDef> core,
                                        Engine::AssetRef<Wavecity::AmbiancesDef> ambiances = {}) {
        run = Wavecity::GameSceneBuilder::Build(scene, core, ambiances);
        return run;
    }

    // One frame drawn at a small size; what it drew is in renderer.Stats().
    void Render() { render.Render(320, 240); }

    void Tick(int frames = 1, float dt = 1.0f / 60) {
        for (int i = 0; i < frames; ++i)
            scene.Tick(dt);
    }
    void TickSeconds(float seconds) { Tick(int(seconds * 60 + 0.5f)); }
    // Frames until `done` holds, at most `maxFrames`; false when it never did.
    template <typename F>
    bool TickUntil(F done, int maxFrames = 600) {
        for (int i = 0; i < maxFrames; ++i) {
            if (done()) return true;
            scene.Tick(1.0f / 60);
        }
        return done();
    }

    TempDir dir;
    std::unique_ptr<Engine::PhysicsWorld> physics;
    Engine::MethodRegistry methods;
    std::unique_ptr<Engine::AssetDatabase> db;
    Toolkit::ABFeaturesDef features;
    Engine::NullRenderer renderer;
    Engine::RenderSystem render{renderer};
    Engine::Scene scene;
    // What BuildRun made.
    Wavecity::GameSceneObjects run;
};

// The floor tile: four walls and a graphic, as the ground generator expects them.
inline constexpr std::string_view kTileTemplate = R"({
  "name": "Tile",
  "components": [ { "type": "GroundPrefab", "northCollider": "North", "southCollider": "South",
                    "eastCollider": "East", "westCollider": "West", "graphic": "Graphic" } ],
  "children": [ { "name": "North", "components": [ { "type": "BoxCollider" } ] },
                { "name": "South", "components": [ { "type": "BoxCollider" } ] },
                { "name": "East", "components": [ { "type": "BoxCollider" } ] },
                { "name": "West", "components": [ { "type": "BoxCollider" } ] },
                { "name": "Graphic" } ]
})";

// The finish object: a zone with its reach and pass points and both blockers.
inline constexpr std::string_view kFinishTemplate = R"({
  "name": "Finish",
  "children": [ { "name": "Zone",
                  "components": [ { "type": "TransitionZone", "transitionPointToReach": "Zone/Reach",
                                    "transitionPointToPass": "Zone/Pass", "nextBlocker": "Zone/Next",
                                    "previousBlocker": "Zone/Previous" } ],
                  "children": [ { "name": "Reach" }, { "name": "Pass", "position": [0, 0, 4] },
                                { "name": "Next" }, { "name": "Previous" } ] } ]
})";

// A section template: a Section at the root and a ground built from `layout` rows.
inline std::string SectionTemplate(std::string_view name, int difficulty, std::string_view layoutRows,
                                   std::string_view extraChildren = "") {
    std::string s = R"({ "name": ")" + std::string(name) + R"(",
      "components": [ { "type": "Section", "difficulty": )" +
                    std::to_string(difficulty) + R"(, "ground": "Ground" } ],
      "children": [ { "name": "Ground", "components": [ { "type": "GroundGenerator", "layout": [ )" +
                    std::string(layoutRows) + R"( ] } ] })";
    if (!extraChildren.empty()) s += ", " + std::string(extraChildren);
    s += "] }";
    return s;
}

} // namespace GameTest
