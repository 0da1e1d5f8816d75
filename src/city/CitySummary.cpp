#include "city/CitySummary.h"

#include "city/Building.h"
#include "city/CityBuildingController.h"
#include "city/CityBuildingScene.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "gamecore/CoreDef.h"
#include "gamecore/defs/ProgressionDef.h"
#include "meta/AppController.h"
#include "run/CoreController.h"

#include <nlohmann/json.hpp>

namespace Wavecity::CityBuilding {

nlohmann::json CitiesJson(AppController& app) {
    nlohmann::json out = nlohmann::json::object();
    auto* cityScene = app.GetScene().FindComponent<CityBuildingScene>(true);
    CityBuildingController* controller = cityScene ? cityScene->Controller() : nullptr;
    const CoreController* core = app.coreGame.Get();
    const CoreDef* def = core ? core->def.Get() : nullptr;
    const ProgressionDef* progression = def ? def->GetProgression() : nullptr;
    if (!controller || !progression) return out;
    for (const LevelDef& level : progression->levels) {
        const Engine::ObjectTemplate* city = cityScene->CityTemplate(level.city);
        if (!city) continue;
        const std::string& id = city->Name();
        std::vector<Building*> buildings;
        if (const Engine::SceneObject* prototype = city->Root().Get())
            prototype->GetComponentsInChildren(buildings, true);
        int built = 0, levels = 0;
        for (Building* b : buildings) {
            const int reached = controller->GetBuildingData(id, b->id).currentLevel;
            built += reached > 0 ? 1 : 0;
            levels += reached;
        }
        out[id] = {{"buildings", int(buildings.size())},
                   {"built", built},
                   {"levels", levels},
                   {"completed", controller->IsCityCompleted(id)}};
    }
    return out;
}

} // namespace Wavecity::CityBuilding
