#pragma once
// What happened in a run, counted from the game's own events: enemies spawned by race, bosses spawned
// and killed, pickups caught by kind, buffs started, special attacks released, freezes, stuns, slows
// and map parts smashed, and the analytics lines written; plus the items the character ended with and
// their levels. Each warm-up starts the counts again. The headless summary prints them.
#include "engine/core/Event.h"
#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <map>
#include <string>

namespace Wavecity {

class CoreController;
class LocalPublisherKit;

struct RunCounts {
    using PerName = std::map<std::string, int32_t, std::less<>>;
    PerName enemiesSpawned; // by race id, bosses apart
    PerName bossesSpawned;
    PerName bossesKilled;
    PerName pickupsCaught; // by pickup kind ("PT_COIN", ...)
    PerName buffsStarted;
    PerName itemsTaken; // the item's final level (1 for an item taken once)
    PerName specialAttacks;
    // What the character went with: its weapons (by weapon template, with the item's final level;
    // the arm weapon is the one in its hands), its pet and its special attack ("" for none).
    PerName weapons;
    std::string pet;
    std::string specialAttack;
    int32_t freezes = 0;
    int32_t stuns = 0;
    int32_t slows = 0;
    int32_t mapPartsSmashed = 0;
    PerName analytics; // by event; design events as "design:<name>"

    nlohmann::json ToJson() const;
    // The level, the outcome, the run's length in game seconds and what the character went with, for
    // a campaign's list of runs.
    nlohmann::json EquipmentJson(int64_t level, bool won, double seconds) const;
};

class RunCountsTracker : public Engine::Component {
    WAVECITY_COMPONENT(RunCountsTracker)
public:
    Engine::ComponentHandle<CoreController> core;
    // Optional: the kit whose analytics lines are counted.
    Engine::ComponentHandle<LocalPublisherKit> kit;

    // The counts of the current run, with the items as the character holds them now.
    RunCounts Counts() const;

protected:
    void Awake() override;

private:
    using PerName = RunCounts::PerName;
    void ListenToCharacter();

    RunCounts counts;
    bool started = false;
    // The current character's events; ends at each warm-up.
    Engine::Lifetime characterLifetime;
};

} // namespace Wavecity
