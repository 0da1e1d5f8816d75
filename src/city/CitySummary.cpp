/*
 * Walks the progression's levels and writes one JSON entry per city, keyed by the city template's
 * name. The list of levels comes from the running game's definition, the templates and the saved
 * records from the city scene and its controller. If the controller or the progression can't be
 * reached, the result is an empty object, not null. Levels sharing a city rewrite the same key
 * with the same figures.
 */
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

#include <algorithm>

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
        // Buildings are counted on the template's prototype, so no city has to be created; a
        // template without a root counts 0.
        if (const Engine::SceneObject* prototype = city->Root().Get())
            prototype->GetComponentsInChildren(buildings, true);
        // Read as saved, without making the records a first look would make.
        const std::vector<CityData>& saved = controller->Data().cities;
        const auto record =
            std::find_if(saved.begin(), saved.end(), [&](const CityData& c) { return c.cityId == id; });
        const bool completed = record != saved.end() && record->completed;
        // A completed city of 5 buildings reports 5 built and 5 levels, and its records are not
        // added on top. Otherwise records at levels 0, 1 and 3 give 2 built and 4 levels.
        int built = completed ? int(buildings.size()) : 0, levels = built;
        if (record != saved.end() && !completed)
            for (const BuildingData& b : record->buildings) {
                built += b.currentLevel > 0 ? 1 : 0;
                levels += b.currentLevel;
            }
        out[id] = {{"buildings", int(buildings.size())},
                   {"built", built},
                   {"levels", levels},
                   {"completed", completed}};
    }
    return out;
}

} // namespace Wavecity::CityBuilding
