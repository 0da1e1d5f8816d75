/*
 * Gathers a run's figures into one record and turns it into JSON. The tracker counts what it can
 * from the run's events and a per-frame sample, and Report joins those counters with values read
 * live from the run controller and the character.
 */
#include "ui/hud/RunReport.h"

#include "enemies/AIManager.h"
#include "player/Player.h"
#include "player/progress/PlayerLevelHandler.h"
#include "run/CoreController.h"
#include "run/pickups/CoreCurrenciesController.h"

#include <algorithm>

namespace Wavecity {

nlohmann::json RunReport::ToJson() const {
    return {{"state", state},
            {"level", level},
            {"seed", seed},
            {"score", score},
            {"kills", kills},
            {"sectionsCleared", sectionsCleared},
            {"playerLevel", playerLevel},
            {"coinsWon", coinsWon},
            {"cityCoinsWon", cityCoinsWon},
            {"enemiesAliveMax", enemiesAliveMax},
            {"revives", revives}};
}

void RunStatsTracker::Awake() {
    Listen();
}

// Called again from LateUpdate until a run controller is there to subscribe to.
void RunStatsTracker::Listen() {
    if (listening) return;
    CoreController* c = core.Get();
    if (!c) return;
    listening = true;
    c->onWarmup.Subscribe(this, [this] {
        const CoreController* run = core.Get();
        sectionsCleared = 0;
        enemiesAliveMax = 0;
        won = false;
        seed = run->currentLevelSeed;
        level = run->CurrentLevelIdx;
    });
    c->onSectionCompleted.Subscribe(this, [this] { ++sectionsCleared; });
    // With three sections, two completion events and the win make 3; the won flag keeps a repeated
    // win from adding another.
    c->onGameWon.Subscribe(this, [this] {
        // The boss's section is cleared by the win itself.
        if (!won) ++sectionsCleared;
        won = true;
    });
}

void RunStatsTracker::LateUpdate() {
    if (!listening) Listen();
    // A peak can only be found by sampling: counts of 4, 9 and 6 on three frames leave 9.
    if (const AIManager* enemies = AIManager::Instance())
        enemiesAliveMax = std::max(enemiesAliveMax, enemies->Count());
}

// Without a run controller the defaults are returned. A missing character leaves playerLevel at 0,
// while level index 0 is reported as 1.
RunReport RunStatsTracker::Report() const {
    RunReport r;
    const CoreController* c = core.Get();
    if (!c) return r;
    if (const GameStateType* s = c->CurrentState()) r.state = s->Name;
    r.level = level;
    r.seed = seed;
    r.score = c->Score;
    r.kills = c->AiKilledLevel;
    r.sectionsCleared = sectionsCleared;
    const Player* player = c->CurrentPlayer.Get();
    if (const PlayerLevelHandler* levels = player ? player->levelHandler.Get() : nullptr)
        r.playerLevel = levels->CurrentLevelIdx + 1;
    if (const CoreCurrenciesController* cur = c->Currencies()) {
        r.coinsWon = cur->CurrenciesWon;
        r.cityCoinsWon = cur->CityCurrenciesWon;
    }
    r.enemiesAliveMax = enemiesAliveMax;
    r.revives = c->RespawnCount;
    return r;
}

} // namespace Wavecity
