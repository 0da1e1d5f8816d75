/*
 * Reports a JSON value of the wrong kind by quoting it in an exception, and narrows JSON numbers
 * to float.
 */
#include "engine/math/MathJson.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

namespace Engine::MathJson {

void ThrowExpected(std::string_view field, std::string_view expected, const nlohmann::json& got) {
    std::string excerpt = got.dump();
    // 57 characters plus the dots make 60 at most.
    if (excerpt.size() > 60) excerpt = excerpt.substr(0, 57) + "...";
    std::string message(field);
    message.append(": expected ").append(expected).append(", got ").append(excerpt);
    throw std::runtime_error(message);
}

bool ReadFloat(const nlohmann::json& j, float& out) {
    if (!j.is_number()) return false;
    double d = j.get<double>();
    // Tested before the cast because a double such as 1e39 has no defined conversion to float.
    if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max()) return false;
    out = static_cast<float>(d);
    return true;
}

} // namespace Engine::MathJson
