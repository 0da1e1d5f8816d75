#pragma once
// A live scene with what enemies need around them: the collision world of the game's layers, a core
// definition, the enemy manager, the spawner with both spawn position logics, a material library with
// the enemy materials provider, and a character to chase. With EnableRendering the scene is drawn by
// a null renderer holding the game's materials, and the provider takes its library from there. Templates come
// from a throw-away data folder (tests write the few they need as JSON) or from the game's own data folder.
#include "enemies/AI.h"
#include "enemies/AILevelSpawner.h"
#include "enemies/AIManager.h"
#include "enemies/AIMaterialsProvider.h"
#include "enemies/AISpawnPositionLogicInfinite.h"
#include "enemies/AISpawnPositionLogicLevelDesign.h"
#include "enemies/EnemiesTypes.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/assets/Instantiate.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/render/Material.h"
#include "engine/render/MaterialFile.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/RenderComponents.h"
#include "engine/scene/Scene.h"
#include "gamecore/CoreDef.h"
#include "gamecore/CoreDefProvider.h"
#include "health/Damageable.h"
#include "player/Player.h"
#include "player/PlayerTypes.h"
#include "run/RunTypes.h"
#include "support/TempDir.h"
#include "support/TestData.h"
#include "toolkit/audio/AudioTypes.h"
#include "toolkit/fx/FxTypes.h"
#include "toolkit/pooling/PoolingTypes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>

#include <unistd.h>

namespace EnemyTest {

using TempDir = TestSupport::TempDir;

inline void RegisterAllTypes(Engine::AssetDatabase& db) {
    Wavecity::RegisterRunTypes(db.ComponentTypes(), db.AssetTypes());
    Wavecity::RegisterPlayerTypes(db.ComponentTypes(), db.AssetTypes());
    Wavecity::RegisterEnemiesTypes(db.ComponentTypes(), db.AssetTypes());
    Engine::RegisterPhysicsComponents(db.ComponentTypes());
    Engine::RegisterRenderComponents(db.ComponentTypes());
    Toolkit::RegisterPoolingTypes(db.ComponentTypes());
    if (!db.ComponentTypes().Contains("AudioSource")) Toolkit::RegisterAudioTypes(db.ComponentTypes());
    Toolkit::RegisterFxTypes(db.ComponentTypes());
}

// A character that enemies can chase and hurt: a dynamic body with a solid capsule on "Player".
inline constexpr std::string_view kPlayerTemplate = R"({
  "name": "Player", "layer": "Player",
  "components": [
    { "type": "Player", "damageable": ".", "deathHandler": "." },
    { "type": "Damageable", "initHp": 5, "destroyAtDeath": false },
    { "type": "DeathHandler", "damageable": ".", "invincibilityHitDelay": 0.5 },
    { "type": "Body", "kind": "dynamic", "mass": 1 },
    { "type": "CapsuleCollider", "radius": 0.5, "height": 1.8, "center": [0, 0.9, 0] }
  ]
})";

// A plain chaser; `fields` are extra AI fields ("\"maxSpeed\": 4, ...").
inline std::string EnemyTemplate(std::string_view name, std::string_view aiFields, int hp = 3,
                                 std::string_view extraComponents = "", std::string_view children = "") {
    std::string s = R"({ "name": ")" + std::string(name) + R"(", "layer": "Enemy", "components": [
        { "type": "AI", )" +
                    std::string(aiFields) + R"( },
        { "type": "Damageable", "initHp": )" +
                    std::to_string(hp) + R"( },
        { "type": "Body", "kind": "dynamic", "mass": 1 },
        { "type": "CapsuleCollider", "radius": 0.4, "height": 1.6, "center": [0, 0.8, 0] })";
    if (!extraComponents.empty()) s += ", " + std::string(extraComponents);
    s +=
        R"( ], "children": [ { "name": "Visual" }, { "name": "Hurt", "layer": "EnemyProjectile", "components": [
        { "type": "CapsuleCollider", "isTrigger": true, "radius": 0.55, "height": 1.6, "center": [0, 0.8, 0] },
        { "type": "DeathZone" } ] })";
    if (!children.empty()) s += ", " + std::string(children);
    s += " ] }";
    return s;
}

class EnemyWorld {
public:
    // Over the game's data folder.
    EnemyWorld() : EnemyWorld(TestSupport::DataDir()) {}
    explicit EnemyWorld(const std::filesystem::path& dataDir) {
        physics = Engine::PhysicsWorld::Load(TestSupport::DataDir() / "physics/layers.json");
        db = std::make_unique<Engine::AssetDatabase>(dataDir);
        db->SetLayerNames(physics.get());
        RegisterAllTypes(*db);
        physics->Attach(scene);
        core.aiSpawningDef.spawnDistMin = 10;
        core.aiSpawningDef.spawnDistMax = 12;
        core.aiSpawningDef.spawnRectSize = {40, 10, 40};
        core.aiSpawningDef.destroyDist = 60;
    }

    // Draws the scene through a null renderer with the game's materials; call before Build.
    void EnableRendering() {
        Engine::LoadMaterialFile(renderer.Materials(), TestSupport::DataDir() / "render/materials.json");
        render = std::make_unique<Engine::RenderSystem>(renderer);
        render->Attach(scene);
    }
    // One frame drawn at a small size; what it drew is in renderer.Stats().
    void Render() { render->Render(320, 240); }

    // The run's objects; call once the core definition and the templates are ready.
    void Build(std::string_view playerTemplate = kPlayerTemplate) {
        root = scene.CreateObject("Run", nullptr, false);
        root->AddComponent<Wavecity::CoreDefProvider>()->coreDef = Engine::AssetRef<Wavecity::CoreDef>(&core);
        manager = scene.CreateObject("AIManager", root)->AddComponent<Wavecity::AIManager>();
        provider = scene.CreateObject("Materials", root)->AddComponent<Wavecity::AIMaterialsProvider>();
        provider->coreDef = Engine::AssetRef<Wavecity::CoreDef>(&core);
        if (!render) provider->SetMaterialLibrary(&materials);
        Engine::SceneObject* spawnerObject = scene.CreateObject("Spawner", root);
        spawner = spawnerObject->AddComponent<Wavecity::AILevelSpawner>();
        infinite =
            scene.CreateObject("SpawnInfinite", root)->AddComponent<Wavecity::AISpawnPositionLogicInfinite>();
        levelDesign = scene.CreateObject("SpawnLevelDesign", root)
                          ->AddComponent<Wavecity::AISpawnPositionLogicLevelDesign>();
        dynamic = scene.CreateObject("Dynamic", root);
        spawner->spawnCont = dynamic->Handle();
        root->SetActive(true);
        if (!playerTemplate.empty()) {
            dir.Write("templates/test_player.json", playerTemplate);
            Engine::SceneObject* p =
                Engine::Instantiate(TemplateDb().GetTemplate("test_player"), scene, dynamic);
            player = p->GetComponent<Wavecity::Player>();
        }
        infinite->Setup(player);
        levelDesign->Setup(player);
        manager->CanUpdate = true;
    }

    // Templates written by tests live in their own folder and database, next to the game's data.
    Engine::AssetDatabase& TemplateDb() {
        if (!testDb) {
            testDb = std::make_unique<Engine::AssetDatabase>(dir.Path());
            testDb->SetLayerNames(physics.get());
            RegisterAllTypes(*testDb);
        }
        return *testDb;
    }
    Engine::TemplateRef Template(std::string_view id, std::string_view json) {
        dir.Write("templates/" + std::string(id) + ".json", json);
        return TemplateDb().TemplateOf(id);
    }

    // An enemy placed at `position`, set up and chasing the character.
    Wavecity::AI* SpawnEnemy(const Engine::TemplateRef& t, const Engine::Vector3& position,
                             bool chase = true) {
        Engine::SceneObject* o =
            Engine::Instantiate(*t, scene, dynamic, position, Engine::Quaternion::Identity());
        auto* ai = o->GetComponent<Wavecity::AI>();
        ai->Setup();
        if (chase) {
            ai->SetTarget(player);
            ai->SetCanMove(true);
        }
        return ai;
    }

    void Tick(int frames = 1, float dt = 1.0f / 60) {
        for (int i = 0; i < frames; ++i)
            scene.Tick(dt);
    }
    template <typename F>
    bool TickUntil(F done, int maxFrames = 600) {
        for (int i = 0; i < maxFrames; ++i) {
            if (done()) return true;
            scene.Tick(1.0f / 60);
        }
        return done();
    }
    Engine::Vector3 PlayerPosition() const { return player->GetTransform().Position(); }

    std::unique_ptr<Engine::PhysicsWorld> physics;
    std::unique_ptr<Engine::AssetDatabase> db;
    TempDir dir;
    std::unique_ptr<Engine::AssetDatabase> testDb;
    Engine::MaterialLibrary materials;
    Wavecity::CoreDef core;
    // Outlive the scene, which goes first.
    Engine::NullRenderer renderer;
    std::unique_ptr<Engine::RenderSystem> render;
    Engine::Scene scene;
    Engine::SceneObject* root = nullptr;
    Engine::SceneObject* dynamic = nullptr;
    Wavecity::AIManager* manager = nullptr;
    Wavecity::AIMaterialsProvider* provider = nullptr;
    Wavecity::AILevelSpawner* spawner = nullptr;
    Wavecity::AISpawnPositionLogicInfinite* infinite = nullptr;
    Wavecity::AISpawnPositionLogicLevelDesign* levelDesign = nullptr;
    Wavecity::Player* player = nullptr;
};

} // namespace EnemyTest

#include "gamecore/defs/AIWorldRacesDef.h"
#include "gamecore/defs/AiSpawningDef.h"

#include <nlohmann/json.hpp>

namespace EnemyTest {

// What the game's run data says about enemies, read from its files directly so that these tests
// load only the enemies' own definitions and templates: the core definition's enemy fields, and per
// world the stages' kill counts and waves, the race groups and the boss pool.
struct GameEnemySheet {
    struct Stage {
        int32_t aiKillCount = 0;
        std::string waves;
    };
    struct World {
        std::vector<Stage> stages;
        Wavecity::AIWorldRacesDef ais;
        std::vector<std::string> bossPool;
        int32_t bossHp = 100;
    };
    std::vector<std::string> allAis;
    nlohmann::json spawning;
    int32_t endStageAddAi = 0;
    bool bossClearLevel = false;
    std::vector<float> specialBossSpawnDp{0, 0, 0};
    std::vector<World> worlds;

    static nlohmann::json Read(const std::string& relative) {
        std::ifstream in(TestSupport::DataDir() / relative);
        return nlohmann::json::parse(in);
    }
    static GameEnemySheet Load() {
        GameEnemySheet sheet;
        nlohmann::json core = Read("defs/core/core.json");
        sheet.allAis = core.value("allAis", std::vector<std::string>{});
        sheet.spawning = core.value("aiSpawningDef", nlohmann::json::object());
        sheet.endStageAddAi = core.value("endStageAddAi", 0);
        sheet.bossClearLevel = core.value("bossClearLevel", false);
        sheet.specialBossSpawnDp = core.value("specialBossSpawnDp", sheet.specialBossSpawnDp);
        nlohmann::json progression = Read("defs/" + core.at("progression").get<std::string>() + ".json");
        for (const nlohmann::json& level : progression.at("levels")) {
            World w;
            for (const nlohmann::json& s : level.value("stages", nlohmann::json::array()))
                w.stages.push_back({s.value("aiKillCount", 0), s.value("wavesDef", std::string())});
            for (const nlohmann::json& g :
                 level.value("ais", nlohmann::json::object()).value("racesGroup", nlohmann::json::array())) {
                Wavecity::AIRaceGroup group;
                group.groupId = g.value("groupId", std::string());
                group.racePool = g.value("racePool", std::vector<std::string>{});
                w.ais.racesGroup.push_back(group);
            }
            w.bossPool = level.value("bossPool", std::vector<std::string>{});
            w.bossHp = level.value("bossHp", 100);
            sheet.worlds.push_back(std::move(w));
        }
        return sheet;
    }
    // The core definition's enemy fields, on `core`, with templates from `db`.
    void Apply(Wavecity::CoreDef& core, Engine::AssetDatabase& db) const {
        core.allAis.clear();
        for (const std::string& id : allAis)
            core.allAis.push_back(db.TemplateOf(id));
        Wavecity::AiSpawningDef& s = core.aiSpawningDef;
        if (spawning.contains("spawnRectSize")) {
            auto v = spawning["spawnRectSize"].get<std::vector<float>>();
            s.spawnRectSize = {v.at(0), v.at(1), v.at(2)};
        }
        s.spawnDistMin = spawning.value("spawnDistMin", s.spawnDistMin);
        s.spawnDistMax = spawning.value("spawnDistMax", s.spawnDistMax);
        s.destroyDist = spawning.value("destroyDist", s.destroyDist);
        s.maxAis = spawning.value("maxAis", s.maxAis);
        s.maxBurstAis = spawning.value("maxBurstAis", s.maxBurstAis);
        core.endStageAddAi = endStageAddAi;
        core.bossClearLevel = bossClearLevel;
        core.specialBossSpawnDp = {specialBossSpawnDp.at(0), specialBossSpawnDp.at(1),
                                   specialBossSpawnDp.at(2)};
    }
};

} // namespace EnemyTest
