#pragma once
// Reading authored JSON: the whole file, parsed, or an AssetError naming the file and, for bad JSON,
// the line and column.
#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>
#include <string_view>

namespace Engine {

// `displayName` is the name used in messages (usually the path relative to the data folder).
nlohmann::json ReadJsonFile(const std::filesystem::path& path, const std::string& displayName);
nlohmann::json ParseJsonText(std::string_view text, const std::string& displayName);

// "a number", "a string", "an array of 2 elements", ... for messages.
std::string DescribeJson(const nlohmann::json& value);

} // namespace Engine
