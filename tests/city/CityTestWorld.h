/*
 * Builds a small city for a test, from JSON on disk up to a live controller. The constructor
 * writes a template and fills the definitions, then Start makes the asset database, the scene and
 * the controller over them. Restart drops those three and runs Start again on the same folders, so
 * game state carries over only through what was saved to disk. A test calls Init before it reaches
 * a building through B, because B goes through the controller's current city.
 */
#pragma once
// A city as the game builds one: the saved data and the inventory on the meta object, the feature
// switches, a city container, and a city controller over them, on a throw-away save folder and a
// data folder holding the test's city templates.
#include "city/Building.h"
#include "city/City.h"
#include "city/CityBuildingController.h"
#include "city/CityBuildingDef.h"
#include "city/CityTypes.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/platform/DataFolder.h"
#include "engine/render/RenderComponents.h"
#include "engine/scene/Scene.h"
#include "meta/AppInventoryController.h"
#include "meta/SavedDataController.h"
#include "support/TempDir.h"
#include "toolkit/features/ABFeatures.h"
#include "toolkit/features/ABFeaturesController.h"
#include "toolkit/features/ABFeaturesDef.h"
#include "toolkit/fx/FxTypes.h"
#include "toolkit/pooling/PoolingTypes.h"

#include <memory>
#include <string>
#include <vector>

namespace CityTest {

using namespace Wavecity;
using namespace Wavecity::CityBuilding;

// A city template of buildings with one level each, of the given costs, in build order; the first
// has a body to show its look.
inline std::string CityTemplate(const std::string& name, const std::vector<int>& costs) {
    std::string children;
    for (size_t i = 0; i < costs.size(); ++i) {
        const std::string id = "b" + std::to_string(i);
        if (!children.empty()) children += ",";
        // The id serves as object name, building id and first part of the renderer path, so "b0"
        // looks for its mesh at "b0/Body". Change the three together or the path no longer leads
        // to the building's own body.
        children += R"({ "name": ")" + id + R"(", "components": [ { "type": "Building", "id": ")" + id +
                    R"(", "buildOrder": )" + std::to_string(i) + R"(, "levels": [ { "upgradeCost": )" +
                    std::to_string(costs[i]) + R"( } ], "renderer": ")" + id +
                    R"(/Body", "finalMat": "final", "partialMat": "partial", "lockedMat": "locked" } ],
                    "children": [ { "name": "Body", "position": [0, 1, 0], "scale": [2, 2, 2],
                                    "components": [ { "type": "MeshRenderer" } ] },
                                  { "name": "Roof", "components": [ { "type": "Furniture", "levelMin": 1 } ] } ] })";
    }
    return R"({ "name": ")" + name + R"(", "components": [ { "type": "City" } ], "children": [ )" + children +
           "] }";
}

class World {
public:
    explicit World(const std::vector<int>& costs, bool cityFeatureOn = true) : costs(costs) {
        // The override has to be in place before Start creates the saved data component, or that
        // component would not work on the temporary folder.
        Engine::DataFolder::SetOverride(saveDir.Path());
        dataDir.Write("templates/city/test.json", CityTemplate("test", costs));
        def.paySpeedStart = 5;
        def.paySpeedAccel = 10;
        def.paySpeedMax = 30;
        features.features = {{std::string(Toolkit::ABFeatures::CITY_BUILDING), cityFeatureOn, {}}};
        Start();
    }
    // This body runs before the members are destroyed, so the override is lifted while saveDir
    // still exists.
    ~World() { Engine::DataFolder::SetOverride({}); }

    // The next start of the game on the same save folder: everything in memory is built again.
    void Restart() {
        // Taken down in reverse of the building order: the controller holds plain pointers to
        // components the scene owns. References got earlier from B or Saved are dead after this
        // call.
        controller.reset();
        scene.reset();
        assets.reset();
        Start();
    }

    void Init(bool unlocked = true) { controller->Init(*container, unlocked); }
    // Needs a shown city, as the current city is dereferenced unchecked; an index past the last
    // building fails in at().
    Building& B(size_t i) { return *controller->CurrentCity()->Buildings().at(i); }
    int64_t Coins() const { return inventory->GetCityCurrencies(); }
    SavedData& Saved() { return saved->GetSavedData(); }

    TestSupport::TempDir saveDir, dataDir;
    std::vector<int> costs;
    CityBuildingDef def;
    Toolkit::ABFeaturesDef features;
    // Declared after def and features, and in this order, so that destruction runs controller,
    // scene, assets, and only then the definitions they point to.
    std::unique_ptr<Engine::AssetDatabase> assets;
    std::unique_ptr<Engine::Scene> scene;
    SavedDataController* saved = nullptr;
    AppInventoryController* inventory = nullptr;
    Engine::SceneObject* container = nullptr;
    std::unique_ptr<CityBuildingController> controller;
    int videosAsked = 0;
    bool videoWatched = true;

private:
    void Start() {
        assets = std::make_unique<Engine::AssetDatabase>(dataDir.Path());
        // The template names its components by type, such as "Building" and "MeshRenderer", so the
        // types are registered before anything asks for it.
        RegisterCityTypes(assets->ComponentTypes(), assets->AssetTypes());
        Engine::RegisterRenderComponents(assets->ComponentTypes());
        Toolkit::RegisterPoolingTypes(assets->ComponentTypes());
        Toolkit::RegisterFxTypes(assets->ComponentTypes());
        scene = std::make_unique<Engine::Scene>();
        // Created inactive so that the definition is set before the component comes alive; the
        // meta object below follows the same pattern for its link to the saved data.
        Engine::SceneObject* managers = scene->CreateObject("Managers", nullptr, false);
        managers->AddComponent<Toolkit::ABFeaturesController>()->def =
            Engine::AssetRef<Toolkit::ABFeaturesDef>(&features);
        managers->SetActive(true);
        Engine::SceneObject* meta = scene->CreateObject("Meta", nullptr, false);
        saved = meta->AddComponent<SavedDataController>();
        inventory = meta->AddComponent<AppInventoryController>();
        inventory->savedDataController = Engine::HandleOf(saved);
        meta->SetActive(true);
        container = scene->CreateObject("Cities");
        CityBuildingContext context;
        context.saved = saved;
        context.inventory = inventory;
        context.def = &def;
        // The callbacks capture this and the context keeps the address of def, so a World has to
        // stay where it was constructed.
        context.playingCity = [this] { return &assets->GetTemplate("city/test"); };
        context.rewardedVideo = [this](std::function<void(bool)> done) {
            ++videosAsked;
            // Answers at once, inside the request, with whatever videoWatched holds at that
            // moment.
            done(videoWatched);
        };
        // A fixed clock gives the same time on every run.
        context.utcNow = [] { return int64_t(638'000'000'000'000'000); };
        controller = std::make_unique<CityBuildingController>(std::move(context));
    }
};

} // namespace CityTest
