// A run started from a seed draws alike however many runs the process played before it: the pool
// spawners' one shared generator, the process-wide cosmetic source and the generators made without
// a seed all start again from the run's seed.
#include "app/GameHost.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/assets/Instantiate.h"
#include "engine/scene/Scene.h"
#include "support/TempDir.h"
#include "toolkit/pooling/PoolingTypes.h"
#include "toolkit/pooling/PoolsManager.h"
#include "toolkit/pooling/PrefabPoolSpawner.h"
#include "toolkit/random/EngineRandom.h"
#include "toolkit/random/Random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// A street of placeholders, each filled with a template drawn from a weighted pool.
class StreetFixture : public ::testing::Test {
protected:
    StreetFixture() : db(folder.Path()) {
        Toolkit::RegisterPoolingTypes(db.ComponentTypes());
        folder.Write("templates/lamp.json", R"({"name": "Lamp", "components": [{"type": "PooledObject"}]})");
        folder.Write("templates/bench.json", R"({"name": "Bench"})");
        folder.Write("templates/tree.json", R"({"name": "Tree", "components": [{"type": "PooledObject"}]})");
        std::string slots;
        for (int i = 0; i < 8; ++i)
            slots +=
                std::string(i ? "," : "") + R"({"name": "Slot", "components": [{"type": "PrefabPoolSpawner",
                "prefabPool": [{"element": "lamp", "weight": 1}, {"element": "bench", "weight": 1},
                               {"element": "tree", "weight": 1}]}]})";
        folder.Write("templates/street.json", R"({"name": "Street", "children": [)" + slots + "]}");
    }

    // One run: started from `seed`, then a street filled as its spawners wake, then walked again.
    std::vector<std::string> Run(int32_t seed) {
        App::SeedRunRandomness(seed);
        Engine::Scene scene;
        Engine::SceneObject* managers = scene.CreateObject("Managers", nullptr, false);
        auto* pools = managers->AddComponent<Toolkit::PoolsManager>();
        pools->poolsContainer = scene.CreateObject("Pool", managers)->Handle();
        managers->SetActive(true);
        Engine::SceneObject* street = Engine::Instantiate(db.GetTemplate("street"), scene, nullptr);
        Toolkit::PrefabPoolSpawner::RecursiveSpawn(street);
        std::vector<std::string> names;
        for (size_t i = 0; i < street->GetTransform().ChildCount(); ++i) {
            Engine::SceneObject& slot = street->GetTransform().GetChild(i)->Object();
            Engine::SceneObject* held = slot.GetComponent<Toolkit::PrefabPoolSpawner>()->instance.Get();
            names.push_back(held ? held->Name().substr(0, held->Name().find('_')) : "-");
        }
        names.push_back(std::to_string(Toolkit::EngineRandom::MinMax(0, 1 << 30)));
        names.push_back(std::to_string(Toolkit::Random().Next()));
        return names;
    }

    TestSupport::TempDir folder;
    Engine::AssetDatabase db;
};

TEST_F(StreetFixture, TwoRunsSeededAlikeDrawAlike) {
    const std::vector<std::string> first = Run(77);
    ASSERT_EQ(first.size(), 10u);
    EXPECT_NE(std::count(first.begin(), first.begin() + 8, "-"), 8) << "the spawners were filled";
    // The first run left the shared generator further on; the second starts from the seed again.
    EXPECT_EQ(Run(77), first);
    EXPECT_NE(Run(78), first);
}

} // namespace
