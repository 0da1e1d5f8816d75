/*
 * Loads each city that the level list names as a template and checks it without starting a game.
 * One loop goes from the level entry to its template and then to the buildings below the
 * template's root. Two sets outlive the loop and catch a city or a look used twice, while building
 * ids are gathered afresh for each city.
 */
#include "city/Building.h"
#include "city/City.h"
#include "city/CityTypes.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderComponents.h"
#include "engine/scene/SceneObject.h"
#include "support/TestData.h"
#include "toolkit/fx/FxTypes.h"
#include "toolkit/pooling/PoolingTypes.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <set>

namespace {

using namespace Wavecity::CityBuilding;

nlohmann::json ReadJson(const std::filesystem::path& file) {
    // A file that cannot be opened leaves nothing to parse, so parse throws and the test fails
    // here.
    std::ifstream in(file);
    return nlohmann::json::parse(in);
}

// Every level names a city that loads, with buildings of their own ids and costs, named in both
// languages; the worlds' cities have eight buildings or more, and no two cities look alike.
TEST(AuthoredCities, EveryLevelHasACityOfItsOwn) {
    const std::filesystem::path data = TestSupport::DataDir();
    Engine::AssetDatabase assets(data);
    RegisterCityTypes(assets.ComponentTypes(), assets.AssetTypes());
    Engine::RegisterRenderComponents(assets.ComponentTypes());
    Toolkit::RegisterPoolingTypes(assets.ComponentTypes());
    Toolkit::RegisterFxTypes(assets.ComponentTypes());
    // A missing "levels" key would give null, whose size is 0, so the size check below stops the
    // test instead of letting the loop pass over nothing.
    const nlohmann::json levels = ReadJson(data / "defs/levels/progression.json")["levels"];
    const nlohmann::json en = ReadJson(data / "localization/en.city.json")["keys"];
    const nlohmann::json fr = ReadJson(data / "localization/fr.city.json")["keys"];
    ASSERT_GE(levels.size(), 4u);
    std::set<std::string> cityIds, looks;
    for (size_t i = 0; i < levels.size(); ++i) {
        const std::string templateId = levels[i].value("city", "");
        SCOPED_TRACE("level " + std::to_string(i) + ": " + templateId);
        ASSERT_FALSE(templateId.empty());
        const Engine::ObjectTemplate& city = assets.GetTemplate(templateId);
        EXPECT_TRUE(cityIds.insert(city.Name()).second) << "two levels share the city " << city.Name();
        const Engine::SceneObject* root = city.Root().Get();
        ASSERT_NE(root->GetComponent<City>(), nullptr);
        std::vector<Building*> buildings;
        root->GetComponentsInChildren(buildings, true);
        EXPECT_GE(buildings.size(), i == 0 ? 1u : 8u);
        std::set<std::string> ids;
        std::string look;
        for (Building* b : buildings) {
            SCOPED_TRACE(b->id);
            EXPECT_TRUE(ids.insert(b->id).second) << "the id is used twice";
            EXPECT_FALSE(b->levels.empty());
            // An empty list would pass this loop unseen, hence the check before it.
            for (const BuildingLevel& l : b->levels)
                EXPECT_GT(l.upgradeCost, 0);
            ASSERT_NE(b->renderer.Get(), nullptr);
            // Mesh and tint are joined in the order the buildings are found, so the same pairs in
            // another order count as another look.
            look += b->renderer.Get()->mesh + b->renderer.Get()->Tint().ToHex() + ";";
            EXPECT_TRUE(en.contains("building_" + b->id));
            EXPECT_TRUE(fr.contains("building_" + b->id));
        }
        EXPECT_TRUE(looks.insert(look).second) << "looks like another city";
    }
}

} // namespace
