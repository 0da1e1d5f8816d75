/*
 * Looks up WAVECITY_DATA on each call, falling back to "data" under the working directory.
 */
#include "support/TestData.h"

#include <cstdlib>

namespace TestSupport {

std::filesystem::path DataDir() {
    if (const char* env = std::getenv("WAVECITY_DATA")) return env;
    return std::filesystem::path("data");
}

} // namespace TestSupport
