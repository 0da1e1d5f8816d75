#pragma once
// What a run reports when it ends: its final state, the level and seed it was built from, and its
// counters. RunStatsTracker follows the run to fill what the run controller does not keep (sections
// cleared, the most enemies alive at once) and to note the seed before a win redraws it.
#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>

namespace Wavecity {

class CoreController;

struct RunReport {
    // The run's state name ("GS_WON", "GS_GAME_OVER", ...); "<none>" before any run.
    std::string state = "<none>";
    int64_t level = 0;
    int32_t seed = 0;
    int64_t score = 0;
    int32_t kills = 0;
    // Sections whose end was passed, plus the last one at a victory.
    int32_t sectionsCleared = 0;
    // The character's level as the interface shows it (from 1).
    int32_t playerLevel = 0;
    int32_t coinsWon = 0;
    int32_t cityCoinsWon = 0;
    int32_t enemiesAliveMax = 0;
    int32_t revives = 0;

    nlohmann::json ToJson() const;
};

class RunStatsTracker : public Engine::Component {
    WAVECITY_COMPONENT(RunStatsTracker)
public:
    Engine::ComponentHandle<CoreController> core;
    int32_t sectionsCleared = 0;
    int32_t enemiesAliveMax = 0;
    int32_t seed = 0;
    int64_t level = 0;
    bool won = false;

    // Reads the run as it is now.
    RunReport Report() const;

protected:
    void Awake() override;
    void LateUpdate() override;

private:
    void Listen();
    bool listening = false;
};

} // namespace Wavecity
