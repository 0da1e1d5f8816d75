/*
 * Resolves the data folder and reads whole files from it, byte for byte.
 */
#include "support/TestData.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace TestSupport {

std::filesystem::path DataDir() {
    if (const char* env = std::getenv("WAVECITY_DATA")) return env;
    // Relative to the working directory, so it needs a start from the folder holding data/.
    return std::filesystem::path("data");
}

std::string ReadDataFile(const std::filesystem::path& relative) {
    std::ifstream in(DataDir() / relative, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + (DataDir() / relative).string());
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace TestSupport
