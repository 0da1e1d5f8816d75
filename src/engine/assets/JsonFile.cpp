/*
 * Parses JSON text and turns each failure into an AssetError that carries the display name.
 * Reading a file loads all of it into memory and passes it to the text parser, so syntax errors
 * are worded alike from both. DescribeJson stands apart and words a value for messages.
 */
#include "engine/assets/JsonFile.h"

#include "engine/assets/AssetError.h"

#include <fmt/format.h>

#include <fstream>
#include <sstream>

namespace Engine {

nlohmann::json ReadJsonFile(const std::filesystem::path& path, const std::string& displayName) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw AssetError(displayName, "", "cannot be read");
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) throw AssetError(displayName, "", "cannot be read");
    return ParseJsonText(text.str(), displayName);
}

nlohmann::json ParseJsonText(std::string_view text, const std::string& displayName) {
    try {
        return nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        // Count lines ourselves: the library's wording may change, the byte offset will not.
        size_t end = std::min<size_t>(e.byte > 0 ? e.byte - 1 : 0, text.size());
        size_t line = 1, column = 1;
        for (size_t i = 0; i < end; ++i) {
            if (text[i] == '\n') {
                ++line;
                column = 1;
            } else {
                ++column;
            }
        }
        std::string what = e.what();
        // Keep the library's explanation, drop its "[json.exception...] parse error at ...:" prefix.
        if (size_t colon = what.find(": "); colon != std::string::npos) what = what.substr(colon + 2);
        throw AssetError(displayName, "",
                         fmt::format("invalid JSON at line {}, column {}: {}", line, column, what));
    }
}

std::string DescribeJson(const nlohmann::json& value) {
    using T = nlohmann::json::value_t;
    switch (value.type()) {
    case T::null:
        return "null";
    case T::boolean:
        return fmt::format("a boolean ({})", value.get<bool>());
    case T::number_integer:
    case T::number_unsigned:
    case T::number_float:
        return fmt::format("a number ({})", value.dump());
    case T::string: {
        std::string s = value.dump();
        // The limit counts the quotes and escapes added by dump; 37 characters and the dots make
        // 40.
        if (s.size() > 40) s = s.substr(0, 37) + "...";
        return "a string " + s;
    }
    case T::array:
        return fmt::format("an array of {} element{}", value.size(), value.size() == 1 ? "" : "s");
    case T::object:
        return "an object";
    default:
        return "an unexpected value";
    }
}

} // namespace Engine
