#pragma once
// Reading authored JSON: the whole file, parsed, or an AssetError naming the file and, for bad JSON,
// the line and column. What the game could not hold safely is refused too: files above
// kMaxJsonFileBytes, nesting deeper than kMaxJsonDepth (readers of nested values recurse), and numbers
// beyond the range of a double (named by their field).
#include <nlohmann/json.hpp>

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace Engine {

// The largest shipped file is about a tenth of this.
inline constexpr size_t kMaxJsonFileBytes = 4u << 20;
// Objects and arrays inside each other: room for the deepest tree a template may have (each level
// of children is two), far below what the recursive readers of nested values can take.
inline constexpr int kMaxJsonDepth = 128;

// Sizes that drive what the game allocates or spawns per entry: an authored list (waves, levels,
// pools; the longest shipped one has a few dozen entries), a text (the longest is one sentence) and the
// components and children of one template object. A file within its byte limit can still ask for
// a hundred thousand waves; these refuse it by name instead.
inline constexpr size_t kMaxAuthoredListLength = 1024;
inline constexpr size_t kMaxAuthoredTextBytes = 4096;
inline constexpr size_t kMaxComponentsPerObject = 64;
inline constexpr size_t kMaxChildrenPerObject = 1024;

// `displayName` is the name used in messages (usually the path relative to the data folder).
nlohmann::json ReadJsonFile(const std::filesystem::path& path, const std::string& displayName);
nlohmann::json ParseJsonText(std::string_view text, const std::string& displayName);

// "a number", "a string", "an array of 2 elements", ... for messages; never longer than a line.
std::string DescribeJson(const nlohmann::json& value);

} // namespace Engine
