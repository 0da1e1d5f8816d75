// One frame of the scene loop over 10,000 objects, each with one component that has an Update.
// The loop's own cost (phase lists, hooks, clock, routines and destruction checks) is what this
// measures; the component bodies are kept trivial, or move their object to include the transform.
#include "engine/scene/Scene.h"

#include <benchmark/benchmark.h>

namespace {

using namespace Engine;

class Ticker : public Component {
    WAVECITY_COMPONENT(Ticker)
public:
    uint64_t ticks = 0;

protected:
    void Update() override { ++ticks; }
};

class Walker : public Component {
    WAVECITY_COMPONENT(Walker)
protected:
    void Update() override {
        Transform& t = GetTransform();
        t.SetLocalPosition(t.LocalPosition() + Vector3{0, 0, GetTime().DeltaTime()});
    }
};

// A second component without any per-step hook: it must cost nothing per frame.
class Idle : public Component {
    WAVECITY_COMPONENT(Idle)
};

template <typename C>
void FrameOver10k(benchmark::State& state) {
    Scene scene;
    constexpr int kObjects = 10000;
    for (int i = 0; i < kObjects; ++i) {
        SceneObject* o = scene.CreateObject("Object");
        o->AddComponent<C>();
        o->AddComponent<Idle>();
    }
    const float frame = scene.GetTime().FixedDeltaTime();
    scene.Tick(frame); // every Start runs here, outside the measurement
    for (auto _ : state)
        scene.Tick(frame);
    state.SetItemsProcessed(state.iterations() * kObjects);
    benchmark::DoNotOptimize(scene.GetRoot(0)->GetComponent<C>());
}

void BM_FrameUpdate10k(benchmark::State& state) {
    FrameOver10k<Ticker>(state);
}
void BM_FrameUpdateAndMove10k(benchmark::State& state) {
    FrameOver10k<Walker>(state);
}

BENCHMARK(BM_FrameUpdate10k)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameUpdateAndMove10k)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
