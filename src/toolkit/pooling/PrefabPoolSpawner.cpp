/*
 * Draws templates through one generator held in a function-local static, which stays empty until
 * SetSeed or the static RecursiveSpawn fills it.
 */
#include "toolkit/pooling/PrefabPoolSpawner.h"

#include "toolkit/random/EngineRandom.h"
#include "toolkit/random/RandomPoolUtils.h"

#include <limits>

namespace Toolkit {

std::optional<Random>& PrefabPoolSpawner::SharedRandom() {
    static std::optional<Random> random;
    return random;
}

void PrefabPoolSpawner::SetSeed(int32_t seed) {
    // Replaces a generator already in place, so the same seed restarts the same sequence.
    SharedRandom().emplace(seed);
}

const Engine::ObjectTemplate* PrefabPoolSpawner::GetPrefab() {
    std::optional<Random>& random = SharedRandom();
    if (!random) return nullptr;
    return RandomPoolUtils::DrawElementFromPool(*random, prefabPool).Get();
}

void PrefabPoolSpawner::RecursiveSpawn(Engine::SceneObject* root) {
    // Must come before the spawning, as GetPrefab gives null while the generator is empty; an
    // existing seed is kept.
    if (!SharedRandom())
        SetSeed(
            EngineRandom::MinMax(std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
    GenericPrefabSpawner::RecursiveSpawn(root);
}

} // namespace Toolkit
