#pragma once
// A throw-away data folder with an asset database that knows the run's and the level generation's
// types, and a live scene to instantiate into. Tests write the few templates and definitions they
// need as JSON, then load them through the real database.
#include "engine/assets/AssetDatabase.h"
#include "engine/assets/Instantiate.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/render/RenderComponents.h"
#include "engine/scene/Scene.h"
#include "levelgen/LevelgenTypes.h"
#include "publisher/PublisherTypes.h"
#include "run/RunTypes.h"
#include "support/TempDir.h"
#include "toolkit/features/ABFeaturesController.h"
#include "toolkit/features/ABFeaturesDef.h"
#include "toolkit/audio/AudioTypes.h"
#include "toolkit/pooling/PoolingTypes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>

#include <unistd.h>

namespace GameTest {

using TempDir = TestSupport::TempDir;

// Only the run's, the level generation's and the engine and toolkit types they use: fixtures built
// from tiny JSON need nothing else.
inline void RegisterGameTypes(Engine::AssetDatabase& db) {
    Wavecity::RegisterRunTypes(db.ComponentTypes(), db.AssetTypes());
    Wavecity::RegisterLevelgenTypes(db.ComponentTypes(), db.AssetTypes());
    Toolkit::RegisterPoolingTypes(db.ComponentTypes());
    if (!db.ComponentTypes().Contains("AudioSource")) Toolkit::RegisterAudioTypes(db.ComponentTypes());
    Engine::RegisterPhysicsComponents(db.ComponentTypes());
    Engine::RegisterRenderComponents(db.ComponentTypes());
    Wavecity::RegisterPublisherTypes(db.ComponentTypes(), db.AssetTypes());
}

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

// A feature controller answering from `def` (kept alive by the caller).
inline Toolkit::ABFeaturesController* AddFeatures(Engine::Scene& scene, const Toolkit::ABFeaturesDef& def) {
    Engine::SceneObject* obj = scene.CreateObject("Features", nullptr, false);
    auto* controller = obj->AddComponent<Toolkit::ABFeaturesController>();
    controller->def = Engine::AssetRef<Toolkit::ABFeaturesDef>(&def);
    obj->SetActive(true);
    return controller;
}

inline Toolkit::ABFeaturesDef FeaturesDef(bool levelDesign, bool mapParts) {
    Toolkit::ABFeaturesDef def;
    def.features.push_back({"Map_Level_Design", levelDesign, {}});
    def.features.push_back({"Map_Parts", mapParts, {}});
    return def;
}

} // namespace GameTest
