// The game's own enemy, boss and attack templates on screen: every part draws a mesh and a material the
// renderer knows, the health look, the animation and (for fast enemies and chargers) the trail are
// wired to render components, and a hit throws particles of the enemy's colour from the enemy.
#include "support/EnemyWorld.h"

#include "enemies/AICharge.h"
#include "enemies/AIInvincible.h"
#include "enemies/AITrail.h"
#include "enemies/AIVisualHP.h"
#include "enemies/AiAnim.h"
#include "engine/core/Log.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/render/ProceduralMotion.h"
#include "engine/render/TrailRenderer.h"
#include "engine/scene/Transform.h"
#include "gamecore/defs/AIDef.h"
#include "toolkit/fx/FX.h"

#include <cmath>
#include <set>

using namespace EnemyTest;
using Engine::Vector3;

namespace {

struct GameLooks : ::testing::Test {
    EnemyWorld world;
    GameEnemySheet sheet = GameEnemySheet::Load();
    Engine::SceneObject* hitter = nullptr;

    void SetUp() override {
        sheet.Apply(world.core, *world.db);
        world.core.aiDef = world.db->Ref<Wavecity::AIDef>("enemies/looks/default");
        world.Build();
        world.player->Object().GetComponent<Engine::Body>()->SetKind(Engine::BodyKind::Kinematic);
        hitter = world.scene.CreateObject("Hitter", world.root);
    }

    // Every enemy a run can meet: the core definition's enemies and the worlds' bosses.
    std::vector<std::string> AllEnemyIds() const {
        std::vector<std::string> ids = sheet.allAis;
        std::set<std::string> bosses;
        for (const GameEnemySheet::World& w : sheet.worlds)
            bosses.insert(w.bossPool.begin(), w.bossPool.end());
        ids.insert(ids.end(), bosses.begin(), bosses.end());
        return ids;
    }

    // Each of the object's renderers draws a known mesh in a known material.
    void ExpectKnownLooks(const Engine::SceneObject& object) {
        std::vector<Engine::MeshRenderer*> renderers;
        object.GetComponentsInChildren(renderers, true);
        EXPECT_FALSE(renderers.empty());
        for (Engine::MeshRenderer* r : renderers) {
            SCOPED_TRACE(r->Object().Path());
            EXPECT_TRUE(world.renderer.Meshes().Find(r->mesh).IsValid()) << r->mesh;
            EXPECT_NE(r->DrawnMaterial(), world.render.MissingMaterial()) << r->material;
        }
    }

    // The newest effect played under the enemies' container.
    Engine::SceneObject* NewestEffect() const {
        Engine::SceneObject* newest = nullptr;
        for (const Engine::Transform* child : world.dynamic->GetTransform().Children())
            if (child->Object().GetComponent<Toolkit::FX>()) newest = &child->Object();
        return newest;
    }
};

TEST_F(GameLooks, EveryEnemyShowsItsStateThroughItsRenderComponents) {
    const std::vector<std::string> ids = AllEnemyIds();
    ASSERT_GE(ids.size(), 20u);
    Engine::LogCapture log;
    for (size_t i = 0; i < ids.size(); ++i) {
        SCOPED_TRACE(ids[i]);
        const float a = 6.2831853f * float(i) / float(ids.size());
        Wavecity::AI* ai =
            world.SpawnEnemy(world.db->TemplateOf(ids[i]), {std::cos(a) * 30, 0, std::sin(a) * 30});
        world.Tick(2);
        ExpectKnownLooks(ai->Object());

        // The health look is on the main renderer, from the copies prepared before any hit.
        auto* visual = ai->GetComponent<Wavecity::AIVisualHP>();
        ASSERT_NE(visual, nullptr);
        ASSERT_NE(visual->Renderer(), nullptr);
        const Wavecity::AIDef* look = ai->GetAIDef();
        ASSERT_TRUE(world.provider->coloredInstances.contains(look));
        const auto& steps = world.provider->coloredInstances.at(look);
        EXPECT_NE(std::find(steps.begin(), steps.end(), visual->Renderer()->SharedMaterial()), steps.end());

        // The model that moves by the animation state holds the renderer of the health look.
        auto* anim = ai->Object().GetComponentInChildren<Wavecity::AiAnim>(true);
        ASSERT_NE(anim, nullptr);
        ASSERT_NE(anim->model.Get(), nullptr);
        EXPECT_TRUE(visual->Renderer()->GetTransform().IsChildOf(anim->model->GetTransform()));
        if (auto* motion = anim->motion.Get()) {
            EXPECT_FALSE(motion->spawnScaleUp) << "the enemy's own spawn growth already plays";
        }

        if (auto* cycle = ai->GetComponent<Wavecity::AIInvincible>()) {
            EXPECT_NE(cycle->Renderer(), nullptr);
        }
        // Fast enemies and chargers leave a trail.
        if (ai->maxSpeed >= 4.5f || ai->GetComponent<Wavecity::AICharge>()) {
            auto* trail = ai->Object().GetComponentInChildren<Wavecity::AITrail>(true);
            ASSERT_NE(trail, nullptr);
            EXPECT_NE(trail->trailRenderer.Get(), nullptr);
            EXPECT_NE(trail->visualHP.Get(), nullptr);
        }

        // A hit it survives throws particles of its colour from where it stands.
        Wavecity::Damageable* health = ai->GetDamageable();
        if (health->CurrentHp() < 2) continue;
        const size_t materials = world.renderer.Materials().LiveCount();
        health->TakeDamages(1, &hitter->GetTransform(), false);
        EXPECT_EQ(world.renderer.Materials().LiveCount(), materials);
        Engine::SceneObject* effect = NewestEffect();
        ASSERT_NE(effect, nullptr);
        std::vector<Engine::ParticleEmitter*> emitters;
        effect->GetComponentsInChildren(emitters, true);
        ASSERT_FALSE(emitters.empty());
        world.Tick();
        const Engine::Color colour =
            look->aiColorGradient.Evaluate(float(health->CurrentHp()) / look->aiVisualMaxHp);
        for (Engine::ParticleEmitter* e : emitters) {
            EXPECT_EQ(e->System().Settings().startColor, colour);
            ASSERT_FALSE(e->System().Particles().empty());
            EXPECT_LT(
                Vector3::Distance(e->System().Particles().front().position, ai->GetTransform().Position()),
                4.0f);
        }
    }
    // Names the renderer does not know are logged as they are met.
    for (const Engine::LogRecord& r : log.Records())
        EXPECT_EQ(r.message.find("unknown"), std::string::npos) << r.context << ": " << r.message;
}

TEST_F(GameLooks, EveryLookTintsAMaterialOfTheGame) {
    Engine::MaterialLibrary authored;
    Engine::LoadMaterialFile(authored, TestSupport::DataDir() / "render/materials.json");
    std::vector<std::string> looks;
    for (const auto& e : std::filesystem::directory_iterator(TestSupport::DataDir() / "defs/enemies/looks"))
        looks.push_back("enemies/looks/" + e.path().stem().string());
    ASSERT_GE(looks.size(), 8u);
    for (const std::string& id : looks) {
        SCOPED_TRACE(id);
        const auto& look = world.db->Get<Wavecity::AIDef>(id);
        EXPECT_TRUE(authored.Find(look.aiMat).IsValid()) << look.aiMat;
    }
}

TEST_F(GameLooks, BossAttacksAndWarningsAreVisible) {
    for (const char* id :
         {"enemies/warning_circle", "enemies/warning_line", "enemies/strike_beam", "enemies/strike_spear",
          "enemies/falling_shell", "enemies/fx_hit", "enemies/fx_death"}) {
        SCOPED_TRACE(id);
        Engine::SceneObject* o = Engine::Instantiate(world.db->GetTemplate(id), world.scene, world.dynamic,
                                                     {0, 0, 20}, Engine::Quaternion::Identity());
        std::vector<Engine::MeshRenderer*> meshes;
        std::vector<Engine::ParticleEmitter*> particles;
        o->GetComponentsInChildren(meshes, true);
        o->GetComponentsInChildren(particles, true);
        EXPECT_FALSE(meshes.empty() && particles.empty()) << "nothing to see";
        if (!meshes.empty()) ExpectKnownLooks(*o);
    }
}

} // namespace
