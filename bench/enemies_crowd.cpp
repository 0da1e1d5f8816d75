// A crowd of enemies chasing the character across an open section: the enemies' frame update and
// the physics step, for 300, 1,000 and 10,000 live enemies from the game's own enemy template. The
// crowd starts at the same density around the character every time, so the cost per enemy and frame
// should stay flat as the crowd grows. Reported per run: the cost per enemy per frame, the simulated
// frames per second, and the share of the frame spent in the collision step.
#include "enemies/AI.h"
#include "enemies/AIManager.h"
#include "enemies/AIMaterialsProvider.h"
#include "enemies/EnemiesTypes.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/assets/Instantiate.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/render/Material.h"
#include "engine/render/MaterialFile.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/RenderComponents.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "gamecore/CoreDef.h"
#include "gamecore/CoreDefProvider.h"
#include "player/Player.h"
#include "player/PlayerTypes.h"
#include "run/RunTypes.h"
#include "toolkit/fx/FxTypes.h"
#include "toolkit/pooling/PoolingTypes.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>

namespace {

std::filesystem::path DataDir() {
    if (const char* env = std::getenv("WAVECITY_DATA")) return env;
    return std::filesystem::path(__FILE__).parent_path().parent_path() / "data";
}

using Clock = std::chrono::steady_clock;

// Measures the physics step from inside the frame loop: its FixedUpdate runs after every other
// component's (it is created last) and its routine resumes right after the step.
class StepTimer : public Engine::Component {
    WAVECITY_COMPONENT(StepTimer)
public:
    double stepSeconds = 0;
    bool measuring = false;

protected:
    void Start() override { StartRoutine(AfterSteps()); }
    void FixedUpdate() override { stepStart = Clock::now(); }

private:
    Engine::Routine AfterSteps() {
        for (;;) {
            co_await Engine::NextFixedStep();
            if (measuring) stepSeconds += std::chrono::duration<double>(Clock::now() - stepStart).count();
        }
    }
    Clock::time_point stepStart;
};

// The character walks a wide circle, so that the crowd keeps turning and chasing.
class Circler : public Engine::Component {
    WAVECITY_COMPONENT(Circler)
protected:
    void Update() override {
        float t = float(GetTime().Now()) * 0.25f;
        GetTransform().SetPosition({std::cos(t) * 6, 0, std::sin(t) * 6});
    }
};

struct Crowd {
    std::unique_ptr<Engine::PhysicsWorld> physics;
    std::unique_ptr<Engine::AssetDatabase> db;
    // The headless game's drawing side: enemies register their renderers and take their tinted
    // materials from it, as in a run; no frame is drawn.
    Engine::NullRenderer renderer;
    std::unique_ptr<Engine::RenderSystem> render;
    Wavecity::CoreDef core;
    std::unique_ptr<Engine::Scene> scene;
    Wavecity::AIManager* manager = nullptr;
    StepTimer* timer = nullptr;

    explicit Crowd(int count) {
        physics = Engine::PhysicsWorld::Load(DataDir() / "physics/layers.json");
        db = std::make_unique<Engine::AssetDatabase>(DataDir());
        db->SetLayerNames(physics.get());
        Wavecity::RegisterRunTypes(db->ComponentTypes(), db->AssetTypes());
        Wavecity::RegisterPlayerTypes(db->ComponentTypes(), db->AssetTypes());
        Wavecity::RegisterEnemiesTypes(db->ComponentTypes(), db->AssetTypes());
        Engine::RegisterPhysicsComponents(db->ComponentTypes());
        Toolkit::RegisterPoolingTypes(db->ComponentTypes());
        Toolkit::RegisterFxTypes(db->ComponentTypes());
        Engine::RegisterRenderComponents(db->ComponentTypes());
        Engine::LoadMaterialFile(renderer.Materials(), DataDir() / "render/materials.json");
        scene = std::make_unique<Engine::Scene>();
        physics->Attach(*scene);
        render = std::make_unique<Engine::RenderSystem>(renderer);
        render->Attach(*scene);
        core.aiSpawningDef.destroyDist = 10000;
        const Engine::ObjectTemplate& enemy = db->GetTemplate("enemies/slime_0");

        Engine::SceneObject* root = scene->CreateObject("Run", nullptr, false);
        root->AddComponent<Wavecity::CoreDefProvider>()->coreDef = Engine::AssetRef<Wavecity::CoreDef>(&core);
        manager = scene->CreateObject("AIManager", root)->AddComponent<Wavecity::AIManager>();
        auto* provider =
            scene->CreateObject("Materials", root)->AddComponent<Wavecity::AIMaterialsProvider>();
        provider->refAIDef = {db->Ref<Wavecity::AIDef>("enemies/looks/slime")};
        provider->SetMaterialLibrary(&renderer.Materials());
        Engine::SceneObject* dynamic = scene->CreateObject("Dynamic", root);
        Engine::SceneObject* playerObject = scene->CreateObject("Player", dynamic);
        playerObject->SetLayer("Player");
        auto* player = playerObject->AddComponent<Wavecity::Player>();
        playerObject->AddComponent<Engine::Body>()->kind = Engine::BodyKind::Kinematic;
        playerObject->AddComponent<Engine::CapsuleCollider>()->radius = 0.5f;
        playerObject->AddComponent<Circler>();
        root->SetActive(true);

        // Rings around the character at one enemy per 3 square units, the same density for every count.
        const float spacing = std::sqrt(3.0f);
        int placed = 0;
        for (int ring = 1; placed < count; ++ring) {
            float radius = 4 + ring * spacing;
            int onRing = int(2 * 3.14159265f * radius / spacing);
            for (int i = 0; i < onRing && placed < count; ++i, ++placed) {
                float a = 6.2831853f * float(i) / float(onRing) + float(ring) * 0.37f;
                Engine::SceneObject* o = Engine::Instantiate(enemy, *scene, dynamic,
                                                             {std::cos(a) * radius, 0, std::sin(a) * radius},
                                                             Engine::Quaternion::Identity());
                auto* ai = o->GetComponent<Wavecity::AI>();
                ai->Setup();
                ai->SetTarget(player);
                ai->SetCanMove(true);
            }
        }
        timer = scene->CreateObject("StepTimer")->AddComponent<StepTimer>();
        manager->CanUpdate = true;
        for (int i = 0; i < 60; ++i) // one second: everyone grown in and chasing
            scene->Tick(1.0f / 60);
    }
    ~Crowd() {
        scene.reset();
        render.reset();
    }
};

void BM_EnemyCrowd(benchmark::State& state) {
    const int count = int(state.range(0));
    Crowd crowd(count);
    double frameSeconds = 0;
    crowd.timer->measuring = true;
    for (auto _ : state) {
        auto start = Clock::now();
        crowd.scene->Tick(1.0f / 60);
        frameSeconds += std::chrono::duration<double>(Clock::now() - start).count();
    }
    if (crowd.manager->Count() != count) state.SkipWithError("enemies were lost during the run");
    const double frames = double(state.iterations());
    state.counters["enemies"] = count;
    state.counters["ns_per_enemy_frame"] = frameSeconds / frames / count * 1e9;
    state.counters["sim_fps"] = frames / frameSeconds;
    state.counters["collision_share"] = crowd.timer->stepSeconds / frameSeconds;
    state.SetItemsProcessed(int64_t(state.iterations()) * count);
}

BENCHMARK(BM_EnemyCrowd)->Arg(300)->Arg(1000)->Arg(10000)->Iterations(300)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
