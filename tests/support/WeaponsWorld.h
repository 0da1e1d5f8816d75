#pragma once
// A live scene with what weapons need around them: the collision world of the game's layers, a core
// definition with the character's tuning, the pools, the enemy manager, a character carrying the enemy
// finder, and enemies to aim at and hurt. Templates are written by the tests as JSON into a throw-away
// data folder; the game's own data folder is reachable too.
#include "enemies/AI.h"
#include "enemies/AIManager.h"
#include "enemies/EnemiesTypes.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/assets/Instantiate.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/render/RenderComponents.h"
#include "engine/scene/Scene.h"
#include "gamecore/CoreDef.h"
#include "gamecore/CoreDefProvider.h"
#include "gamecore/defs/PlayerDef.h"
#include "health/Damageable.h"
#include "player/PlayerTypes.h"
#include "run/RunTypes.h"
#include "stats/StatsHandler.h"
#include "stats/StatsProvider.h"
#include "support/TempDir.h"
#include "support/TestData.h"
#include "toolkit/audio/AudioTypes.h"
#include "toolkit/fx/FxTypes.h"
#include "toolkit/pooling/PoolingTypes.h"
#include "toolkit/pooling/PoolsManager.h"
#include "weapons/AimHelper.h"
#include "weapons/WeaponsTypes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <unistd.h>

namespace WeaponsTest {

using Engine::Vector3;

using TempDir = TestSupport::TempDir;

inline void RegisterAllTypes(Engine::AssetDatabase& db) {
    Wavecity::RegisterRunTypes(db.ComponentTypes(), db.AssetTypes());
    Wavecity::RegisterPlayerTypes(db.ComponentTypes(), db.AssetTypes());
    Wavecity::RegisterEnemiesTypes(db.ComponentTypes(), db.AssetTypes());
    Wavecity::RegisterWeaponsTypes(db.ComponentTypes(), db.AssetTypes());
    Engine::RegisterPhysicsComponents(db.ComponentTypes());
    Engine::RegisterRenderComponents(db.ComponentTypes());
    Toolkit::RegisterPoolingTypes(db.ComponentTypes());
    if (!db.ComponentTypes().Contains("AudioSource")) Toolkit::RegisterAudioTypes(db.ComponentTypes());
    Toolkit::RegisterFxTypes(db.ComponentTypes());
}

// A still enemy: no manager drives it, so it stands where it is put.
inline std::string EnemyJson(float radius = 0.4f) {
    return R"({ "name": "Enemy", "layer": "Enemy", "components": [
        { "type": "AI", "maxSpeed": 0 },
        { "type": "Damageable", "initHp": 10 },
        { "type": "Body", "kind": "dynamic", "mass": 1 },
        { "type": "CapsuleCollider", "radius": )" +
           std::to_string(radius) + R"(, "height": 1.6, "center": [0, 0.8, 0] } ] })";
}

class WeaponsWorld {
public:
    WeaponsWorld() {
        physics = Engine::PhysicsWorld::Load(TestSupport::DataDir() / "physics/layers.json");
        db = std::make_unique<Engine::AssetDatabase>(dir.Path());
        db->SetLayerNames(physics.get());
        RegisterAllTypes(*db);
        physics->Attach(scene);
        playerDef.maxAimRadius = 30;
        playerDef.armStopAimDelay = 0.5f;
        core.player = Engine::AssetRef<Wavecity::PlayerDef>(&playerDef);

        root = scene.CreateObject("Run", nullptr, false);
        root->AddComponent<Wavecity::CoreDefProvider>()->coreDef = Engine::AssetRef<Wavecity::CoreDef>(&core);
        pools = scene.CreateObject("Pools", root)->AddComponent<Toolkit::PoolsManager>();
        manager = scene.CreateObject("AIManager", root)->AddComponent<Wavecity::AIManager>();
        dynamic = scene.CreateObject("Dynamic", root);
        character = scene.CreateObject("Character", dynamic);
        character->SetLayer("Player");
        aimHelper = character->AddComponent<Wavecity::AimHelper>();
        root->SetActive(true);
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

    void Tick(int frames = 1, float dt = 1.0f / 60) {
        for (int i = 0; i < frames; ++i)
            scene.Tick(dt);
    }
    // Runs frames until `done` holds (true) or `maxFrames` passed (false).
    template <typename F>
    bool TickUntil(F done, int maxFrames = 600) {
        for (int i = 0; i < maxFrames; ++i) {
            if (done()) return true;
            scene.Tick(1.0f / 60);
        }
        return done();
    }
    double Now() const { return scene.GetTime().Now(); }

    std::unique_ptr<Engine::PhysicsWorld> physics;
    TempDir dir;
    std::unique_ptr<Engine::AssetDatabase> db;
    Wavecity::PlayerDef playerDef;
    Wavecity::CoreDef core;
    std::vector<std::unique_ptr<std::vector<Wavecity::StatValue>>> statLists;
    Engine::Scene scene;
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
