#pragma once
// What a run reports when it ends: one JSON object, printed and optionally written to a file, so that
// scripts and tests can compare two runs (equal stateHash: equal scenes).
#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>

namespace App {

struct Summary {
    int64_t level = 0;
    int32_t seed = 0;
    uint64_t frames = 0;
    double simSeconds = 0;
    uint64_t stateHash = 0;
    size_t objects = 0;
    // What the run reports of itself (state, score, kills, ...), merged into the summary.
    nlohmann::json run = nlohmann::json::object();
    // What happened in the run, counted from the game's events (RunCounts); none: left out.
    nlohmann::json counts;

    nlohmann::json ToJson() const;
};

// The hash as 16 hexadecimal digits: JSON readers that hold numbers as doubles would round it.
std::string HashToHex(uint64_t hash);

// The summary told as one sentence for a person at the terminal, such as
// "Won level 1 in 72.6 s: 94 kills, level 7" ("Lost ..." at a game over, "Stopped ..." otherwise).
std::string RunSentence(const nlohmann::json& summary);

} // namespace App
