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

} // namespace App
