#pragma once
// Fills its object with a template drawn from a weighted pool. Every pool spawner draws from one
// shared generator, seeded at each level's warm-up, so that a level fills its spawners the same way
// whenever they spawn in the same order.
#include "engine/scene/Fields.h"
#include "toolkit/pooling/GenericPrefabSpawner.h"
#include "toolkit/random/Random.h"
#include "toolkit/random/RandomPoolElement.h"

#include <optional>
#include <vector>

namespace Toolkit {

struct PrefabPoolElem : RandomPoolElement<Engine::TemplateRef> {};

class PrefabPoolSpawner : public GenericPrefabSpawner {
    WAVECITY_COMPONENT(PrefabPoolSpawner)
public:
    std::vector<PrefabPoolElem> prefabPool;

    // Shared by every pool spawner; none until seeded (and then spawners spawn nothing).
    static std::optional<Random>& SharedRandom();
    static void SetSeed(int32_t seed);

    // A weighted draw from `prefabPool` (one draw, whatever the pool holds); null without a generator.
    const Engine::ObjectTemplate* GetPrefab() override;
    // Seeds the shared generator from the process-wide source when it has no seed yet, then spawns
    // `root` recursively.
    static void RecursiveSpawn(Engine::SceneObject* root);

    void VisitFields(Engine::FieldVisitor& v) override { v.Field("prefabPool", prefabPool); }
};

} // namespace Toolkit
