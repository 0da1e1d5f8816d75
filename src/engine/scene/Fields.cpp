/*
 * Builds and searches the name tables of enums, and puts the range of a field rule into words.
 * Lookups go through the entries in order and give null when nothing matches.
 */
#include "engine/scene/Fields.h"

#include <fmt/format.h>

namespace Engine {

namespace {
std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\n'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\n'))
        s.remove_suffix(1);
    return s;
}
} // namespace

// Pairs names with values by position and stops at the shorter list. For "A, B" with {1, 4}, "A"
// takes 1, the text left is " B", and its trimmed form takes 4.
void EnumTable::Init(std::string_view names, const std::vector<int64_t>& values) {
    entries.reserve(values.size());
    size_t i = 0;
    while (!names.empty() && i < values.size()) {
        size_t comma = names.find(',');
        entries.push_back({Trim(names.substr(0, comma)), values[i++]});
        // Without this break, npos + 1 would wrap to 0, remove nothing and pair the last name with
        // the next value too.
        if (comma == std::string_view::npos) break;
        names.remove_prefix(comma + 1);
    }
}

const EnumTable::Entry* EnumTable::FindName(std::string_view name) const {
    for (const Entry& e : entries)
        if (e.name == name) return &e;
    return nullptr;
}

// When two names share a value, the one declared first is returned.
const EnumTable::Entry* EnumTable::FindValue(int64_t value) const {
    for (const Entry& e : entries)
        if (e.value == value) return &e;
    return nullptr;
}

std::string EnumTable::NameList() const {
    std::string out;
    for (const Entry& e : entries) {
        if (!out.empty()) out += ", ";
        out += e.name;
    }
    return out;
}

// An infinite bound counts as absent. An excluded minimum of 0.5 with a maximum of 2.5 gives
// "above 0.5 and at most 2.5".
std::string FieldRule::DescribeRange() const {
    auto number = [](double v) { return fmt::format("{}", v); };
    const bool hasMin = min > -std::numeric_limits<double>::infinity();
    const bool hasMax = max < std::numeric_limits<double>::infinity();
    if (hasMin && hasMax)
        return minExcluded ? fmt::format("above {} and at most {}", number(min), number(max))
                           : fmt::format("from {} to {}", number(min), number(max));
    if (hasMin) return fmt::format("{} {}", minExcluded ? "above" : "at least", number(min));
    if (hasMax) return fmt::format("at most {}", number(max));
    return "any number";
}

} // namespace Engine
