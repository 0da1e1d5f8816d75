/*
 * Builds the message of a load error as "file: field: detail", or "file: detail" when the field is
 * empty.
 */
#include "engine/assets/AssetError.h"

namespace Engine {

namespace {
std::string Compose(const std::string& file, const std::string& field, const std::string& detail) {
    std::string out = file;
    if (!field.empty()) out += ": " + field;
    out += ": " + detail;
    return out;
}
} // namespace

// The base class is constructed first, so the message is composed before the strings are moved
// into the members.
AssetError::AssetError(std::string file_, std::string field_, std::string detail_)
    : std::runtime_error(Compose(file_, field_, detail_)), file(std::move(file_)), field(std::move(field_)),
      detail(std::move(detail_)) {}

} // namespace Engine
