#pragma once
// The one error type of loading authored data. Its message names the file, the field (as a path such
// as "levels[2].stages[0].waves[1].count") and what was expected, so that a bad file can be fixed from
// the message alone. The game prints it and exits with a non-zero status.
#include <stdexcept>
#include <string>

namespace Engine {

class AssetError : public std::runtime_error {
public:
    AssetError(std::string file, std::string field, std::string detail);

    const std::string& File() const { return file; }
    // Empty when the error concerns the whole file (unreadable, bad JSON).
    const std::string& FieldPath() const { return field; }
    const std::string& Detail() const { return detail; }

private:
    std::string file, field, detail;
};

} // namespace Engine
