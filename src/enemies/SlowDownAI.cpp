/*
 * Scales an enemy's speed for a time, then sets the ratio back to 1 and removes itself.
 */
#include "enemies/SlowDownAI.h"

#include "enemies/AI.h"
#include "enemies/AIManager.h"

namespace Wavecity {

void SlowDownAI::SlowNow(float duration, float ratio) {
    AI* enemy = GetComponentInParent<AI>();
    if (!enemy) {
        DestroyComponent();
        return;
    }
    ai = Engine::HandleOf(enemy);
    enemy->SetSpeedRatio(ratio);
    AIManager::Report(EnemyMoment::SLOW);
    // Otherwise the older timer would cut the new slow short: 3 seconds renewed at 2 would end at
    // 3, not 5.
    StopRoutine(slowRoutine);
    slowRoutine = StartRoutine(EndSlow(duration));
}

Engine::Routine SlowDownAI::EndSlow(float duration) {
    co_await Engine::WaitForSeconds(duration);
    if (AI* enemy = ai.Get()) enemy->SetSpeedRatio(1);
    DestroyComponent();
}

} // namespace Wavecity
