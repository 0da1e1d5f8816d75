#include "app/Summary.h"

#include <fmt/format.h>

namespace App {

std::string HashToHex(uint64_t hash) {
    return fmt::format("{:016x}", hash);
}

nlohmann::json Summary::ToJson() const {
    // Rounded so that the text does not depend on how the sum of frame deltas was printed.
    double seconds = static_cast<double>(static_cast<int64_t>(simSeconds * 1000 + 0.5)) / 1000;
    nlohmann::json out = run;
    out.update({{"level", level},
                {"seed", seed},
                {"frames", frames},
                {"simSeconds", seconds},
                {"stateHash", HashToHex(stateHash)},
                {"objects", objects}});
    if (!counts.is_null()) out["counts"] = counts;
    return out;
}

std::string RunSentence(const nlohmann::json& summary) {
    const std::string state = summary.value("state", std::string());
    const char* verb = state == "GS_WON" ? "Won" : state == "GS_GAME_OVER" ? "Lost" : "Stopped";
    // The level as the command line and the README number it (0 is the tutorial), so that the
    // sentence after `--level 1` speaks of level 1.
    const int64_t level = summary.value("level", int64_t{0});
    const int64_t kills = summary.value("kills", int64_t{0});
    return fmt::format("{} level {} {} {:.1f} s: {} kill{}, level {}", verb, level,
                       state == "GS_WON" || state == "GS_GAME_OVER" ? "in" : "after",
                       summary.value("simSeconds", 0.0), kills, kills == 1 ? "" : "s",
                       summary.value("playerLevel", int64_t{1}));
}

} // namespace App
