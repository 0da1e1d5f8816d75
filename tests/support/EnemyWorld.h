#pragma once
// A live scene with what enemies need around them, as the game's scene builder makes it: the enemy
// manager, the spawner with both spawn position logics, the enemy materials provider drawing from the
// renderer's library of the game's materials, and a character to chase, over a core definition the
// test tunes. Templates come from a throw-away data folder (tests write the few they need as JSON) or
// from the game's own data folder.
#include "enemies/AI.h"
#include "enemies/AILevelSpawner.h"
#include "enemies/AIManager.h"
#include "enemies/AIMaterialsProvider.h"
#include "enemies/AISpawnPositionLogicInfinite.h"
#include "enemies/AISpawnPositionLogicLevelDesign.h"
#include "engine/render/Material.h"
#include "gamecore/CoreDef.h"
#include "health/Damageable.h"
#include "player/Player.h"
#include "support/GameWorld.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>

namespace EnemyTest {

using TempDir = TestSupport::TempDir;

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
        R"( ], "children": [ { "name": "Visual" }, { "name": "Hurt", "layer": "EnemyHurt", "components": [
        { "type": "CapsuleCollider", "isTrigger": true, "radius": 0.55, "height": 1.6, "center": [0, 0.8, 0] },
        { "type": "DeathZone" } ] })";
    if (!children.empty()) s += ", " + std::string(children);
    s += " ] }";
    return s;
}

// What the world's scene points to, made before the scene and gone after it.
struct EnemyWorldDefs {
    Wavecity::CoreDef core;
    // The tests' own templates, next to the game's data.
    std::unique_ptr<Engine::AssetDatabase> testDb;
};

class EnemyWorld : public EnemyWorldDefs, public GameTest::GameWorld {
public:
    // Over the game's data folder.
    EnemyWorld() : EnemyWorld(TestSupport::DataDir()) {}
    explicit EnemyWorld(const std::filesystem::path& dataDir) : GameWorld(dataDir) {
        core.aiSpawningDef.spawnDistMin = 10;
        core.aiSpawningDef.spawnDistMax = 12;
        core.aiSpawningDef.spawnRectSize = {40, 10, 40};
        core.aiSpawningDef.destroyDist = 60;
    }

    // The run's objects; call once the core definition and the templates are ready.
    void Build(std::string_view playerTemplate = kPlayerTemplate) {
        BuildRun(Engine::AssetRef<Wavecity::CoreDef>(&core));
        root = run.root.Get();
        dynamic = run.dynamicCont.Get();
        manager = Wavecity::AIManager::Instance();
        provider = Wavecity::AIMaterialsProvider::Instance();
        spawner = run.spawner.Get();
        infinite = spawner->GetComponent<Wavecity::AISpawnPositionLogicInfinite>();
        levelDesign = spawner->GetComponent<Wavecity::AISpawnPositionLogicLevelDesign>();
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
        if (!testDb) testDb = OpenDatabase(dir.Path());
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

    Engine::Vector3 PlayerPosition() const { return player->GetTransform().Position(); }

    // The library the enemies' materials come from: the renderer's.
    Engine::MaterialLibrary& materials = renderer.Materials();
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
