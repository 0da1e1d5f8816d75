#include "engine/assets/JsonFile.h"

#include "engine/assets/AssetError.h"

#include <fmt/format.h>

#include <fstream>
#include <vector>

namespace Engine {

namespace {

using Json = nlohmann::json;

// Follows the parser through the file so that a value it refuses can be named by its field path
// ("levels[2].bossHp"), and stops it at kMaxJsonDepth before anything deeper is built.
class PathTracker {
public:
    // Called by the parser for every event; `depth` counts the containers open around the event.
    bool Event(int depth, Json::parse_event_t event, const Json& parsed) {
        using E = Json::parse_event_t;
        switch (event) {
        case E::object_start:
        case E::array_start:
            if (depth >= kMaxJsonDepth) throw TooDeep();
            stack.push_back({event == E::array_start, 0, {}});
            break;
        case E::key:
            stack.back().key = parsed.get<std::string>();
            break;
        case E::object_end:
        case E::array_end:
            stack.pop_back();
            EndValue();
            break;
        case E::value:
            EndValue();
            break;
        }
        return true;
    }

    // The path of the value being read when the parser stopped.
    std::string Path() const {
        std::string out;
        for (const Level& level : stack) {
            if (level.isArray) {
                out += fmt::format("[{}]", level.index);
            } else if (!level.key.empty()) {
                if (!out.empty()) out += '.';
                out += Excerpt(level.key);
            }
        }
        return out;
    }

    struct TooDeep {};

private:
    struct Level {
        bool isArray;
        size_t index;
        std::string key;
    };

    // An array's index counts the values finished inside it.
    void EndValue() {
        if (!stack.empty() && stack.back().isArray) ++stack.back().index;
    }
    static std::string Excerpt(const std::string& text) {
        return text.size() > 40 ? text.substr(0, 37) + "..." : text;
    }

    std::vector<Level> stack;
};

} // namespace

nlohmann::json ReadJsonFile(const std::filesystem::path& path, const std::string& displayName) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw AssetError(displayName, "", "cannot be read");
    // Read one byte more than the limit: reaching it says the file is too large without reading
    // all of a file that may have no end.
    std::string text(kMaxJsonFileBytes + 1, '\0');
    in.read(text.data(), std::streamsize(text.size()));
    if (in.bad()) throw AssetError(displayName, "", "cannot be read");
    text.resize(size_t(in.gcount()));
    if (text.size() > kMaxJsonFileBytes)
        throw AssetError(
            displayName, "",
            fmt::format("is larger than the {} MiB a data file may have", kMaxJsonFileBytes >> 20));
    return ParseJsonText(text, displayName);
}

nlohmann::json ParseJsonText(std::string_view text, const std::string& displayName) {
    if (text.size() > kMaxJsonFileBytes)
        throw AssetError(
            displayName, "",
            fmt::format("is larger than the {} MiB a data file may have", kMaxJsonFileBytes >> 20));
    PathTracker tracker;
    try {
        return Json::parse(text, [&](int depth, Json::parse_event_t event, Json& parsed) {
            return tracker.Event(depth, event, parsed);
        });
    } catch (const PathTracker::TooDeep&) {
        throw AssetError(displayName, tracker.Path(),
                         fmt::format("nested deeper than {} objects and lists", kMaxJsonDepth));
    } catch (const Json::out_of_range&) {
        throw AssetError(displayName, tracker.Path(), "a number beyond the range of a double");
    } catch (const Json::parse_error& e) {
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
        // The library quotes the text it stopped at, which can be a whole line of the file.
        if (what.size() > 160) what = what.substr(0, 157) + "...";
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
        const std::string& s = value.get_ref<const std::string&>();
        // Cut before quoting, so that a long text is never copied whole for a message.
        // A cut in the middle of a character is shown replaced rather than refused.
        if (s.size() > 40)
            return "a string " + Json(s.substr(0, 37)).dump(-1, ' ', false, Json::error_handler_t::replace) +
                   "...";
        return "a string " + value.dump();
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
