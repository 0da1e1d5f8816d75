// How far a city is built, read from the buildings and the save alone: the figures the progression
// bar and the world rewards use, the same whether the city is shown or only its template is loaded,
// and a read never adds a record to the save.
#include "city/CityProgress.h"
#include "city/CityTestWorld.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/scene/SceneObject.h"

#include <gtest/gtest.h>

using namespace CityTest;

namespace {
// The template's own buildings, as the game reads a city it does not show.
std::vector<Building*> TemplateBuildings(World& w) {
    std::vector<Building*> out;
    w.assets->GetTemplate("city/test").Root().Get()->GetComponentsInChildren(out, true);
    return out;
}
} // namespace

TEST(CityProgressRead, FiguresFollowWhatIsBuiltAndPaid) {
    struct Case {
        const char* what;
        std::vector<int> costs;
        std::vector<BuildingData> saved; // none: no record of the city at all
        bool completed;
        float ratio;
        int64_t paid, total, completeCost;
    };
    const Case cases[] = {
        {"never looked at", {100, 100, 100, 100}, {}, false, 0, 0, 400, 400},
        {"one built, one half paid",
         {100, 100, 100, 100},
         {{"b0", 1, 100}, {"b1", 0, 50}},
         false,
         0.375f,
         150,
         400,
         250},
        {"an over-paid building leaves nothing to pay, never less",
         {10, 10},
         {{"b0", 1, 30}, {"b1", 0, 30}},
         false,
         1.0f,
         40,
         20,
         0},
        {"three thirds make exactly one",
         {15, 20, 25},
         {{"b0", 1, 15}, {"b1", 1, 20}, {"b2", 1, 25}},
         false,
         1.0f,
         60,
         60,
         0},
        {"a completed city keeps no records", {15, 20, 25}, {}, true, 1.0f, 60, 60, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        World w(c.costs);
        if (!c.saved.empty() || c.completed)
            w.Saved().cityData.cities.push_back({"test", c.saved, c.completed});
        const size_t records = w.Saved().cityData.cities.size();
        const CityProgress p = ReadCityProgress(TemplateBuildings(w), "test", w.Saved().cityData);
        EXPECT_EQ(p.ratio, c.ratio);
        EXPECT_EQ(p.paid, c.paid);
        EXPECT_EQ(p.total, c.total);
        EXPECT_EQ(p.completeCost, c.completeCost);
        EXPECT_EQ(p.completed, c.completed);
        EXPECT_EQ(w.Saved().cityData.cities.size(), records) << "a read adds no record";
    }
}

TEST(CityProgressRead, TheTemplateReadsAsTheShownCityDoes) {
    World w({100, 100, 100, 100});
    w.inventory->AddCityCurrencies(150);
    w.Init();
    ASSERT_TRUE(w.controller->TryPartialPayBuilding(w.B(0), 100, false));
    ASSERT_TRUE(w.controller->TryPartialPayBuilding(w.B(1), 50, false));
    const CityProgress unseen = ReadCityProgress(TemplateBuildings(w), "test", w.Saved().cityData);
    EXPECT_EQ(unseen.ratio, w.controller->GetCurrentCityProgression(0));
    EXPECT_EQ(unseen.paid, w.controller->GetPaidCityCost(0));
    EXPECT_EQ(unseen.total, w.controller->GetTotalCityCost(0));
    EXPECT_EQ(unseen.completeCost, w.controller->GetCompleteCurrentCityCost());
}
