#pragma once
// A live scene with what weapons need around them, as the game's scene builder makes it (the pools,
// the enemy manager, the run's dynamic container) over a core definition with the character's tuning,
// a character carrying the enemy finder, and enemies to aim at and hurt. Templates are written by the
// tests as JSON into a throw-away data folder; the game's own data folder is reachable too.
#include "enemies/AI.h"
#include "enemies/AIManager.h"
#include "gamecore/CoreDef.h"
#include "gamecore/defs/PlayerDef.h"
#include "health/Damageable.h"
#include "stats/StatsHandler.h"
#include "stats/StatsProvider.h"
#include "support/GameWorld.h"
#include "toolkit/pooling/PoolsManager.h"
#include "weapons/AimHelper.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace WeaponsTest {

using Engine::Vector3;

using TempDir = TestSupport::TempDir;

// A still enemy: no manager drives it, so it stands where it is put.
inline std::string EnemyJson(float radius = 0.4f) {
    return R"({ "name": "Enemy", "layer": "Enemy", "components": [
        { "type": "AI", "maxSpeed": 0 },
        { "type": "Damageable", "initHp": 10 },
        { "type": "Body", "kind": "dynamic", "mass": 1 },
        { "type": "CapsuleCollider", "radius": )" +
           std::to_string(radius) + R"(, "height": 1.6, "center": [0, 0.8, 0] } ] })";
}

// What the world's scene points to, made before the scene and gone after it.
struct WeaponsWorldDefs {
    Wavecity::PlayerDef playerDef;
    Wavecity::CoreDef core;
    std::vector<std::unique_ptr<std::vector<Wavecity::StatValue>>> statLists;
};

class WeaponsWorld : public WeaponsWorldDefs, public GameTest::GameWorld {
public:
    WeaponsWorld() {
        playerDef.maxAimRadius = 30;
        playerDef.armStopAimDelay = 0.5f;
        core.player = Engine::AssetRef<Wavecity::PlayerDef>(&playerDef);
        BuildRun(Engine::AssetRef<Wavecity::CoreDef>(&core));
        root = run.root.Get();
        dynamic = run.dynamicCont.Get();
        pools = Toolkit::PoolsManager::Instance();
        manager = Wavecity::AIManager::Instance();
        character = scene.CreateObject("Character", dynamic);
        character->SetLayer("Player");
        aimHelper = character->AddComponent<Wavecity::AimHelper>();
        enemyTemplate = Template("test_enemy", EnemyJson());
    }

    Engine::TemplateRef Template(std::string_view id, std::string_view json) {
        dir.Write("templates/" + std::string(id) + ".json", json);
        return db->TemplateOf(id);
    }

    // A still enemy with `hp` at `position`.
    Wavecity::AI* SpawnEnemy(const Vector3& position, int hp = 10) {
        Engine::SceneObject* o =
            Engine::Instantiate(*enemyTemplate, scene, dynamic, position, Engine::Quaternion::Identity());
        auto* ai = o->GetComponent<Wavecity::AI>();
        ai->GetDamageable()->SetupHp(hp);
        return ai;
    }

    // Stats for a weapon holder: one handler whose values live as long as the world.
    std::shared_ptr<Wavecity::StatsHandler> Stats(std::vector<Wavecity::StatValue> values) {
        statLists.push_back(std::make_unique<std::vector<Wavecity::StatValue>>(std::move(values)));
        return std::make_shared<Wavecity::StatsHandler>(*statLists.back());
    }

    double Now() const { return scene.GetTime().Now(); }

    Engine::SceneObject* root = nullptr;
    Engine::SceneObject* dynamic = nullptr;
    Engine::SceneObject* character = nullptr;
    Toolkit::PoolsManager* pools = nullptr;
    Wavecity::AIManager* manager = nullptr;
    Wavecity::AimHelper* aimHelper = nullptr;
    Engine::TemplateRef enemyTemplate;
};

// Angle in degrees from `a` to `b` about the vertical axis, positive clockwise seen from above
// (the sense of a positive turn about it).
inline float YawBetween(const Vector3& a, const Vector3& b) {
    return Vector3::SignedAngle(a.Flat(), b.Flat(), Vector3::Up());
}

} // namespace WeaponsTest
