// What an enemy shows on screen, read back from its render components in a scene drawn by the null
// renderer: the health tint on its renderer (shared copies per tint step), the invincible look, the
// trail behind it, the animation state and motion, and the tint of its hit particles.
#include "support/EnemyWorld.h"

#include "enemies/AIHitEffect.h"
#include "enemies/AIInvincible.h"
#include "enemies/AITrail.h"
#include "enemies/AIVisualHP.h"
#include "enemies/AiAnim.h"
#include "enemies/MaterialMatchAI.h"
#include "engine/render/AnimatorComponent.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/render/ProceduralMotion.h"
#include "engine/render/TrailRenderer.h"
#include "engine/scene/Transform.h"
#include "gamecore/defs/AIDef.h"
#include "toolkit/fx/FX.h"

using namespace EnemyTest;
using Engine::Vector3;

namespace {

// The model of a test enemy: AiAnim moving a model that holds a body and an eye, as the game's enemies
// are built.
constexpr std::string_view kModelChildren = R"("children": [
          { "name": "Body", "position": [0, 0.5, 0],
            "components": [ { "type": "MeshRenderer", "mesh": "cone", "material": "enemy.slime" } ] },
          { "name": "Eye", "position": [0, 0.8, 0.4], "scale": [0.2, 0.2, 0.2],
            "components": [ { "type": "MeshRenderer", "mesh": "sphere", "material": "enemy.eye" } ] } ])";
std::string LookChild(bool withComponents) {
    const std::string reactions = R"("hitSquash": 0.3, "hitSquashDuration": 0.2, "attackStretch": 0.4,
                                    "attackStretchDuration": 0.4, "bobHeight": 0.1, "leanDegrees": 10)";
    if (!withComponents)
        return R"({ "name": "Look", "components": [ { "type": "AiAnim", "model": "Look/Model", )" +
               reactions + R"( } ], "children": [ { "name": "Model", )" + std::string(kModelChildren) +
               " } ] }";
    // An animator for events wired in data (it declares only "MoveSpeed": AiAnim adds its triggers)
    // and the engine's procedural motion walking the model.
    return R"({ "name": "Look", "components": [ { "type": "AiAnim", )" + reactions + R"( } ],
        "children": [ { "name": "Model", "components": [
            { "type": "AnimatorComponent", "parameters": [ { "name": "MoveSpeed", "type": "Float" } ] },
            { "type": "ProceduralMotion", "fullSpeed": 4, "bobHeight": 0.1, "leanDegrees": 10,
              "spawnScaleUp": false } ], )" +
           std::string(kModelChildren) + " } ] }";
}

constexpr std::string_view kTrailChild = R"({ "name": "Trail", "position": [0, 0.5, 0], "components": [
    { "type": "TrailRenderer", "time": 0.3, "width": 0.6, "minVertexDistance": 0.1, "maxPoints": 32 },
    { "type": "AITrail", "visualHP": ".", "trailRenderer": "Trail", "timeTrailScaleMultiplier": 0.4,
      "fadeDuration": 0.5 } ] })";

constexpr std::string_view kHitFx = R"({ "name": "Hit", "components": [ { "type": "FX" } ],
    "children": [
      { "name": "Sparks", "position": [0, 0.7, 0], "components": [ { "type": "ParticleEmitter", "burst": 0,
          "bursts": [ { "time": 0.001, "count": 8 } ], "lifetime": [0.5, 0.5], "speed": [1, 1],
          "startColor": "#ffffff", "endColor": "#ffffff00", "maxParticles": 16 } ] },
      { "name": "Chunk", "components": [ { "type": "MaterialMatchAI" },
          { "type": "MeshRenderer", "mesh": "box", "material": "fx.marker" } ] } ] })";

struct EnemyLooks : ::testing::Test {
    EnemyWorld world;
    Wavecity::AIDef look;
    Engine::SceneObject* hitter = nullptr;

    void SetUp() override {
        look.aiVisualMaxHp = 10;
        look.aiVisualMinScale = 0.5f;
        look.aiVisualMaxScale = 1.5f;
        look.aiColorGradient =
            Engine::Gradient({{Engine::Color{1, 0, 0, 1}, 0}, {Engine::Color{0, 0, 1, 1}, 1}}, {});
        look.aiMat = "enemy.slime";
        world.core.aiDef = Engine::AssetRef<Wavecity::AIDef>(&look);
    }

    // An enemy of `hp` with the look, the model and `extra` components / children.
    Engine::TemplateRef Enemy(std::string_view id, std::string_view aiFields, int hp,
                              std::string_view extraComponents = "", std::string_view extraChildren = "",
                              bool modelComponents = false) {
        std::string components = R"({ "type": "AIVisualHP", "renderer": "Look/Model/Body" },
                                    { "type": "AIHitEffect" })";
        if (!extraComponents.empty()) components += ", " + std::string(extraComponents);
        std::string children = LookChild(modelComponents);
        if (!extraChildren.empty()) children += ", " + std::string(extraChildren);
        return world.Template(id, EnemyTemplate(id, aiFields, hp, components, children));
    }
    void Build() {
        world.Build();
        hitter = world.scene.CreateObject("Hitter", world.root);
        // The character stands still, so that chasers move in a straight line.
        world.player->Object().GetComponent<Engine::Body>()->SetKind(Engine::BodyKind::Kinematic);
    }
    void Hit(Wavecity::AI* ai, int damage) {
        ai->GetDamageable()->TakeDamages(damage, &hitter->GetTransform(), false);
    }

    static Engine::MeshRenderer* BodyOf(Wavecity::AI* ai) {
        return ai->Object().Find("Look/Model/Body")->GetComponent<Engine::MeshRenderer>();
    }
    Engine::MaterialId Step(int percent) const {
        return world.provider->coloredInstances.at(&look).at(percent);
    }
    Engine::MaterialLibrary& Library() { return world.renderer.Materials(); }
};

TEST_F(EnemyLooks, RendererShowsTheTintStepOfTheHealthLeft) {
    Engine::TemplateRef t = Enemy("tinted", R"("maxSpeed": 0)", 11);
    Build();
    Wavecity::AI* ai = world.SpawnEnemy(t, {0, 0, 6});
    auto* visual = ai->GetComponent<Wavecity::AIVisualHP>();
    Engine::MeshRenderer* body = BodyOf(ai);
    ASSERT_EQ(visual->Renderer(), body);
    // The provider took the render system's library and prepared the core definition's look.
    EXPECT_EQ(world.provider->MaterialLibrary(), &Library());
    ASSERT_TRUE(world.provider->coloredInstances.contains(&look));
    EXPECT_EQ(body->SharedMaterial(), Step(100));

    struct Case {
        int damage;
        int hpLeft;
        int step; // whole percent of (hp - 1) / aiVisualMaxHp
    };
    for (Case c : {Case{5, 6, 50}, Case{3, 3, 20}, Case{2, 1, 0}}) {
        SCOPED_TRACE(c.hpLeft);
        Hit(ai, c.damage);
        ASSERT_EQ(ai->GetDamageable()->CurrentHp(), c.hpLeft);
        EXPECT_EQ(body->SharedMaterial(), Step(c.step));
        EXPECT_EQ(body->DrawnMaterial(), Step(c.step)) << "a shared copy, not a per-object one";
        EXPECT_FALSE(body->HasInstanceMaterial());
        const Engine::Color shown = Library().Get(body->DrawnMaterial()).color;
        EXPECT_NEAR(shown.r, 1 - c.step / 100.0f, 1e-5f);
        EXPECT_NEAR(shown.b, c.step / 100.0f, 1e-5f);
        EXPECT_EQ(visual->GetColor(), shown);
    }
    // The eye keeps its own material.
    EXPECT_EQ(ai->Object().Find("Look/Model/Eye")->GetComponent<Engine::MeshRenderer>()->SharedMaterial(),
              Library().Find("enemy.eye"));

    // A wind-up look overrides the tint on the renderer; clearing it shows the health step again.
    const Engine::MaterialId windUp = Library().Find("fx.spark");
    visual->SetOverrideMaterial(windUp);
    EXPECT_EQ(body->SharedMaterial(), windUp);
    ai->GetDamageable()->SetupHp(8);
    EXPECT_EQ(body->SharedMaterial(), windUp) << "health changes wait for the override to end";
    visual->SetOverrideMaterial({});
    EXPECT_EQ(body->SharedMaterial(), Step(70));
}

TEST_F(EnemyLooks, EnemiesAtOneStepShareTheirCopyAndABatch) {
    Engine::TemplateRef t = Enemy("crowd", R"("maxSpeed": 0)", 11);
    Build();
    // What the run draws without enemies (the floor, say) is counted apart.
    auto batches = [&] {
        world.Render();
        return world.renderer.Stats().batches;
    };
    const int ground = batches();
    std::vector<Wavecity::AI*> crowd;
    for (int i = 0; i < 3; ++i)
        crowd.push_back(world.SpawnEnemy(t, {float(i) * 3 - 3, 0, 8}));
    world.Tick();
    const size_t materials = Library().LiveCount();
    EXPECT_EQ(batches(), ground + 2) << "one batch of bodies, one of eyes";
    Hit(crowd[0], 4);
    EXPECT_NE(BodyOf(crowd[0])->SharedMaterial(), BodyOf(crowd[1])->SharedMaterial());
    EXPECT_EQ(batches(), ground + 2) << "a hit body's tint is drawn in the bodies' batch";
    Hit(crowd[1], 4);
    Hit(crowd[2], 4);
    EXPECT_EQ(BodyOf(crowd[1])->SharedMaterial(), BodyOf(crowd[0])->SharedMaterial());
    EXPECT_EQ(batches(), ground + 2);
    // Hit after hit, no material is made or dropped.
    for (int round = 0; round < 2; ++round)
        for (Wavecity::AI* ai : crowd)
            Hit(ai, 1);
    EXPECT_EQ(Library().LiveCount(), materials);
    EXPECT_EQ(batches(), ground + 2);
}

TEST_F(EnemyLooks, InvincibleLookComesAndGoesWithTheCycle) {
    Engine::TemplateRef t = Enemy("shell", R"("maxSpeed": 1)", 10, R"({ "type": "AIInvincible",
        "bonusRandomTimeFirstState": 0, "mesh": "Look/Model/Body",
        "defaultState": { "durationMinMax": [0.3, 0.3], "mesh": "cone" },
        "invicibleState": { "durationMinMax": [0.2, 0.2], "speedRatio": 0.5, "takeDamagesRatio": 0,
                            "mesh": "sphere", "material": "enemy.golem", "toActivateWhileInState": "Shield" } })",
                                  R"({ "name": "Shield", "active": false,
        "components": [ { "type": "MeshRenderer", "mesh": "sphere", "material": "fx.ring" } ] })");
    Build();
    world.Render();
    const int ground = world.renderer.Stats().instances;
    Wavecity::AI* ai = world.SpawnEnemy(t, {0, 0, 8});
    auto* cycle = ai->GetComponent<Wavecity::AIInvincible>();
    Engine::MeshRenderer* body = BodyOf(ai);
    Engine::SceneObject* shield = ai->Object().Find("Shield");
    ASSERT_EQ(cycle->Renderer(), body);
    const Engine::MeshId cone = world.renderer.Meshes().Find("cone");
    const Engine::MeshId sphere = world.renderer.Meshes().Find("sphere");
    const Engine::MaterialId stone = Library().Find("enemy.golem");
    const Engine::MaterialId healthy = Step(90);
    // Two whole cycles: the second one runs on the looks remembered from the first.
    for (int cycleIdx = 0; cycleIdx < 2; ++cycleIdx) {
        SCOPED_TRACE(cycleIdx);
        ASSERT_TRUE(world.TickUntil([&] { return cycle->IsInvincible(); }, 60));
        EXPECT_EQ(body->Mesh(), sphere);
        EXPECT_EQ(body->SharedMaterial(), stone);
        EXPECT_TRUE(shield->ActiveSelf());
        Hit(ai, 3);
        EXPECT_EQ(ai->GetDamageable()->CurrentHp(), 10);
        EXPECT_EQ(body->SharedMaterial(), stone);
        ASSERT_TRUE(world.TickUntil([&] { return !cycle->IsInvincible(); }, 60));
        EXPECT_EQ(body->Mesh(), cone);
        EXPECT_EQ(body->SharedMaterial(), healthy) << "the health tint is back at once";
        EXPECT_FALSE(shield->ActiveSelf());
    }
    world.Render();
    EXPECT_EQ(world.renderer.Stats().instances, ground + 2) << "body and eye; the shield hidden";
}

TEST_F(EnemyLooks, TrailFollowsAMovingEnemyAndFadesWhereItDied) {
    Engine::TemplateRef t = Enemy("runner", R"("maxSpeed": 6, "acceleration": 60)", 6, "", kTrailChild);
    Build();
    Wavecity::AI* ai = world.SpawnEnemy(t, {0, 0, 15});
    auto* trail = ai->Object().Find("Trail")->GetComponent<Wavecity::AITrail>();
    Engine::TrailRenderer* ribbon = trail->trailRenderer.Get();
    ASSERT_NE(ribbon, nullptr);
    EXPECT_EQ(world.render.TrailCount(), 1u);
    world.Tick(30);
    EXPECT_GT(ai->GetBodyVelocity().Magnitude(), 3.0f);
    EXPECT_GT(trail->GetTrail().SegmentCount(), 2);
    world.Render();
    EXPECT_GT(world.renderer.Stats().trailSegments, 2);
    // Its size and colour follow the health look: 6 hp is half way.
    auto* visual = ai->GetComponent<Wavecity::AIVisualHP>();
    EXPECT_FLOAT_EQ(visual->Scale(), 1.0f);
    EXPECT_FLOAT_EQ(trail->startWidthTrail, 0.6f) << "taken from the renderer's width";
    Hit(ai, 2); // 4 hp: scale 0.8
    world.Tick();
    EXPECT_FLOAT_EQ(ribbon->GetTrail().Settings().startWidth, 0.6f * 0.8f);
    EXPECT_FLOAT_EQ(ribbon->GetTrail().Settings().lifetime, 0.8f * 0.4f);
    EXPECT_EQ(ribbon->GetTrail().Settings().startColor, visual->GetColor());

    // Standing still, the old points run out: nothing is drawn while it does not move.
    ai->StopMove();
    world.Tick(40);
    EXPECT_TRUE(ribbon->IsEmitting());
    EXPECT_EQ(ribbon->GetTrail().SegmentCount(), 0);

    // Killed while moving: the trail stays behind under the enemies' container, fades, then goes.
    ai->ResumeMove();
    world.Tick(20);
    Engine::ObjectHandle trailObject(&trail->Object());
    Hit(ai, 10);
    world.Tick();
    ASSERT_TRUE(trailObject);
    EXPECT_EQ(trailObject->Parent(), world.dynamic);
    EXPECT_TRUE(trail->IsOrphaned());
    EXPECT_FALSE(ribbon->IsEmitting());
    EXPECT_GT(ribbon->GetTrail().PointCount(), 0);
    EXPECT_TRUE(world.TickUntil([&] { return !trailObject; }, 60));
}

TEST_F(EnemyLooks, AnimationStateFollowsTheAgentAndMovesTheModel) {
    Build();
    // The game's enemies move their model themselves; a model may carry the engine's components.
    for (bool components : {false, true}) {
        SCOPED_TRACE(components ? "animator and procedural motion" : "AiAnim alone");
        const std::string id = components ? "walker_components" : "walker";
        Wavecity::AI* ai = world.SpawnEnemy(
            Enemy(id, R"("maxSpeed": 4, "acceleration": 40)", 10, "", "", components), {0, 0, 15});
        auto* anim = ai->Object().GetComponentInChildren<Wavecity::AiAnim>();
        Engine::SceneObject* model = ai->Object().Find("Look/Model");
        auto* motion = model->GetComponent<Engine::ProceduralMotion>();
        ASSERT_EQ(anim->model.Get(), model);
        ASSERT_EQ(anim->animator.Get(), model->GetComponent<Engine::AnimatorComponent>());
        const Engine::Animator& state = anim->Anim();
        EXPECT_TRUE(state.HasParameter("Hit"));
        EXPECT_TRUE(state.HasParameter("SpecialAttack"));
        auto walkAmount = [&] { return motion ? motion->WalkAmount() : anim->WalkAmount(); };
        const Engine::Transform& pose = model->GetTransform();
        const Vector3 restPosition = pose.LocalPosition();
        const Vector3 restScale = pose.LocalScale();
        Engine::MeshRenderer* body = BodyOf(ai);

        // Walking: the state reads the body's speed; the model bobs and leans into the walk.
        float highest = -1, lowest = 1;
        for (int i = 0; i < 40; ++i) {
            world.Tick();
            highest = std::max(highest, pose.LocalPosition().y);
            lowest = std::min(lowest, pose.LocalPosition().y);
        }
        EXPECT_NEAR(state.GetFloat("MoveSpeed"), ai->GetBodyVelocity().Magnitude(),
                    Wavecity::AiAnim::kSpeedStep);
        EXPECT_NEAR(state.GetFloat("MoveSpeed"), 4, 0.05f);
        EXPECT_GT(walkAmount(), 0.9f);
        EXPECT_GT(highest - lowest, 0.03f) << "the model bobs";
        EXPECT_NEAR(Engine::Quaternion::Angle(pose.LocalRotation(), Engine::Quaternion::Identity()), 10, 1.0f)
            << "and leans";

        // A hit flashes the model's renderers and squashes it, then it is back to rest.
        Hit(ai, 2);
        world.Tick(3);
        EXPECT_GT(body->FlashAmount(), 0);
        EXPECT_LT(anim->CurrentSquash(), 0.95f);
        EXPECT_LT(pose.LocalScale().y, restScale.y * 0.95f);
        EXPECT_GT(pose.LocalScale().x, restScale.x);
        world.Tick(15);
        EXPECT_EQ(anim->CurrentSquash(), 1);
        EXPECT_EQ(pose.LocalScale(), restScale);
        EXPECT_EQ(body->FlashAmount(), 0);

        // An attack stretches it forward; the trigger may come from an event wired in data too.
        anim->SpecialAttack();
        world.Tick(10);
        EXPECT_GT(pose.LocalScale().z, restScale.z * 1.1f);
        EXPECT_FALSE(state.IsTriggerSet("SpecialAttack")) << "the motion took the trigger";
        world.Tick(30);
        EXPECT_EQ(pose.LocalScale(), restScale);
        anim->Anim().SetTrigger("SpecialAttack");
        world.Tick(10);
        EXPECT_GT(pose.LocalScale().z, restScale.z * 1.1f);
        EXPECT_EQ(anim->specialAttackCount, 1);

        // Stopped, the state reads no speed and the model stands at rest.
        ai->StopMove();
        world.Tick(40);
        EXPECT_EQ(state.GetFloat("MoveSpeed"), 0);
        EXPECT_EQ(walkAmount(), 0);
        EXPECT_NEAR(Vector3::Distance(pose.LocalPosition(), restPosition), 0, 1e-5f);
        EXPECT_EQ(pose.LocalScale(), restScale);
        ai->GetDamageable()->ForceDestroy(true);
        world.Tick();
    }
}

TEST_F(EnemyLooks, HitParticlesTakeTheHealthColourAtTheEnemy) {
    world.Template("hit_fx", kHitFx);
    Engine::TemplateRef t = Enemy("target", R"("maxSpeed": 0)", 10);
    Build();
    // The enemy plays the effect of its health; the test's enemy names the test's effect.
    Wavecity::AI* ai = world.SpawnEnemy(t, {4, 0, 6});
    ai->GetDamageable()->hitFx = world.TemplateDb().TemplateOf("hit_fx");
    auto* effect = ai->GetComponent<Wavecity::AIHitEffect>();
    world.Tick();
    struct Case {
        int damage;
        float ratio; // health left / aiVisualMaxHp
    };
    for (Case c : {Case{2, 0.8f}, Case{5, 0.3f}}) {
        SCOPED_TRACE(c.ratio);
        Hit(ai, c.damage);
        const Engine::Color expected = look.aiColorGradient.Evaluate(c.ratio);
        EXPECT_EQ(effect->lastColor, expected);
        // The newest effect under the enemies' container.
        Engine::SceneObject* played = nullptr;
        for (const Engine::Transform* child : world.dynamic->GetTransform().Children())
            if (child->Object().GetComponent<Toolkit::FX>()) played = &child->Object();
        ASSERT_NE(played, nullptr);
        auto* sparks = played->Find("Sparks")->GetComponent<Engine::ParticleEmitter>();
        EXPECT_EQ(sparks->System().Settings().startColor, expected);
        world.Tick();
        ASSERT_FALSE(sparks->System().Particles().empty());
        const Engine::Particle& p = sparks->System().Particles().front();
        EXPECT_LT(Vector3::Distance(p.position, ai->GetTransform().Position()), 2.0f)
            << "the burst leaves from the enemy, not from where the effect was made";
        EXPECT_NEAR(sparks->System().ColorOf(p).b, expected.b, 0.05f);
        auto* chunk = played->Find("Chunk")->GetComponent<Engine::MeshRenderer>();
        EXPECT_EQ(chunk->SharedMaterial(), world.provider->GetMaterial(look, c.ratio));
    }
}

} // namespace
