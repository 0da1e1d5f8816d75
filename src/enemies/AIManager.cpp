/*
 * Walks the registered enemies by index and runs their managed updates, gated by CanUpdate except
 * in ForceUpdate. The list holds raw pointers, so an enemy has to unregister before it goes away.
 */
#include "enemies/AIManager.h"

#include "enemies/AI.h"
#include "engine/scene/Scene.h"

#include <algorithm>

namespace Wavecity {

void AIManager::AwakeInstance() {
    int enemyLayer = GetScene().LayerIndex("Enemy");
    // With no "Enemy" layer the mask is 0 and selects nothing; layer 6 would give 1 << 6 = 64.
    aiLayer = enemyLayer >= 0 ? (1u << enemyLayer) : 0u;
}

void AIManager::Register(AI* ai) {
    allAis.push_back(ai);
}

void AIManager::UnRegister(AI* ai) {
    auto it = std::find(allAis.begin(), allAis.end(), ai);
    if (it != allAis.end()) allAis.erase(it);
}

void AIManager::ForceUpdate() {
    // By index, reading the length at every step: an update may register new enemies.
    for (size_t i = 0; i < allAis.size(); ++i)
        allAis[i]->ManagedUpdate();
}

void AIManager::Report(EnemyMoment moment) {
    if (AIManager* manager = Instance()) manager->onMoment.Raise(moment);
}

void AIManager::Clear() {
    allAis.clear();
    CanUpdate = false;
}

void AIManager::Update() {
    if (!CanUpdate) return;
    for (size_t i = 0; i < allAis.size(); ++i)
        allAis[i]->ManagedUpdate();
}

void AIManager::FixedUpdate() {
    if (!CanUpdate) return;
    for (size_t i = 0; i < allAis.size(); ++i)
        allAis[i]->ManagedFixedUpdate();
}

} // namespace Wavecity
