// The shipped character skins, played: each is a working character with its own health and speed,
// and each looks different from the others.
#include "engine/assets/AssetDatabase.h"
#include "engine/assets/Instantiate.h"
#include "engine/core/Log.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/RenderComponents.h"
#include "gamecore/CoreDef.h"
#include "gamecore/CoreDefProvider.h"
#include "gamecore/defs/PlayerDef.h"
#include "health/Damageable.h"
#include "player/Player.h"
#include "player/PlayerTypes.h"
#include "player/progress/ProgressTypes.h"
#include "stats/BuffDef.h"
#include "stats/BuffsHandler.h"
#include "support/GameWorld.h"
#include "support/TestData.h"
#include "weapons/WeaponsTypes.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <tuple>

namespace {

// Spawns the courier, diver and skater templates one after another into a single scene and checks
// health, speed, appearance and the invisibility round trip. The constructor prepares the physics
// layers, the asset database and the registered game types before the first asset is requested,
// then puts the core definition on a root object under which Spawn creates the characters. Look
// reduces a character to its meshes and tints so that the test can compare skins by value.
// Characters are not removed between cases, so later ticks also run over those already spawned.
class SkinsTest : public ::testing::Test {
protected:
    SkinsTest() {
        physics = Engine::PhysicsWorld::Load(TestSupport::DataDir() / "physics" / "layers.json");
        db = std::make_unique<Engine::AssetDatabase>(TestSupport::DataDir());
        db->SetLayerNames(physics.get());
        GameTest::RegisterGameTypes(*db);
        physics->Attach(scene);
        render.Attach(scene);
        // The run's core definition, reduced to the character's tuning.
        core.player = db->Ref<Wavecity::PlayerDef>("player/player");
        root = scene.CreateObject("Run");
        // The provider refers to the fixture's own core, and it is in place before any character
        // is instantiated under root.
        root->AddComponent<Wavecity::CoreDefProvider>()->coreDef = Engine::AssetRef<Wavecity::CoreDef>(&core);
    }
    Wavecity::Player* Spawn(const std::string& skin) {
        Engine::SceneObject* obj = Engine::Instantiate(db->GetTemplate("player/" + skin), scene, root);
        auto* p = obj->GetComponent<Wavecity::Player>();
        p->Setup(nullptr);
        p->Go();
        return p;
    }
    // What a skin looks like: every mesh with its tint, in order.
    static std::vector<std::tuple<std::string, float, float, float>> Look(const Wavecity::Player& p) {
        std::vector<Engine::MeshRenderer*> renderers;
        p.Object().GetComponentsInChildren(renderers);
        std::vector<std::tuple<std::string, float, float, float>> look;
        // Alpha is left out, so two skins that differ only in opacity would count as the same
        // look.
        for (const Engine::MeshRenderer* r : renderers)
            look.emplace_back(r->mesh, r->color.r, r->color.g, r->color.b);
        return look;
    }

    std::unique_ptr<Engine::PhysicsWorld> physics;
    std::unique_ptr<Engine::AssetDatabase> db;
    Engine::NullRenderer renderer;
    // Declared after renderer because members are built in declaration order and this one is
    // constructed from it.
    Engine::RenderSystem render{renderer};
    Engine::Scene scene;
    Wavecity::CoreDef core;
    Engine::SceneObject* root = nullptr;
};

TEST_F(SkinsTest, EachSkinPlaysWithItsOwnStatsAndLooksDifferent) {
    struct Case {
        std::string skin;
        int hp;
        float speed;
    };
    // The speeds are factors on 6.5: 0.85 gives the diver 5.525 and 1.2 gives the skater 7.8.
    const std::vector<Case> cases = {
        {"courier", 5, 6.5f}, {"diver", 7, 6.5f * 0.85f}, {"skater", 4, 6.5f * 1.2f}};
    // A set drops equal looks, so its size reaches the number of cases only if no two skins match.
    std::set<std::vector<std::tuple<std::string, float, float, float>>> looks;
    Engine::LogCapture log; // the game's material file is not loaded here: names resolve to the fallback
    Wavecity::BuffDef invisible;
    invisible.type = Wavecity::BuffType::BUFF_INVISIBLE;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.skin);
        Wavecity::Player* p = Spawn(c.skin);
        EXPECT_EQ(p->damageable->InitHp(), c.hp);
        EXPECT_EQ(p->damageable->CurrentHp(), c.hp);
        // The y of the input comes out as z in LastMoveSpeed, which is why the next check reads z.
        p->InputMove({0, 1, 0}, 1);
        EXPECT_NEAR(p->LastMoveSpeed.z, c.speed, 1e-4f);
        EXPECT_GE(Look(*p).size(), 4u);
        looks.insert(Look(*p));

        // The invisibility buff turns the body see-through, and back.
        p->StartBuff(invisible);
        EXPECT_FALSE(p->VisibleForEnemies);
        ASSERT_TRUE(p->IsSeeThrough());
        EXPECT_TRUE(p->mainRenderer->InstanceMaterial()->transparent);
        p->StopBuff(invisible);
        EXPECT_FALSE(p->IsSeeThrough());
        // No expectation follows the tick and the render; they take the character through a frame
        // after its buff has stopped.
        scene.Tick(1.0f / 60);
        render.Render(540, 960);
    }
    EXPECT_EQ(looks.size(), cases.size());
}

} // namespace
