/*
 * Builds an enum's table of names and values from its comma-separated name list, then searches it
 * linearly in either direction.
 */
#include "engine/scene/Fields.h"

namespace Engine {

namespace {
// Returns a view into the same characters, so the text given to Init must outlive the table.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\n'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\n'))
        s.remove_suffix(1);
    return s;
}
} // namespace

void EnumTable::Init(std::string_view names, const std::vector<int64_t>& values) {
    entries.reserve(values.size());
    size_t i = 0;
    // Pairs by position and stops at the shorter side. "PT_COIN, PT_WEAPON" with values 0 and 1
    // gives PT_COIN = 0, then " PT_WEAPON" is trimmed and gets 1.
    while (!names.empty() && i < values.size()) {
        size_t comma = names.find(',');
        entries.push_back({Trim(names.substr(0, comma)), values[i++]});
        if (comma == std::string_view::npos) break;
        names.remove_prefix(comma + 1);
    }
}

const EnumTable::Entry* EnumTable::FindName(std::string_view name) const {
    for (const Entry& e : entries)
        if (e.name == name) return &e;
    return nullptr;
}

// When several names share a value, the first one listed is returned.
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

} // namespace Engine
