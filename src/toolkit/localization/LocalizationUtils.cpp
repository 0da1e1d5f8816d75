/*
 * Finds texts by key and fills their numbered placeholders. FormatComposite walks the format once
 * from left to right, copying plain characters and replacing each placeholder as it meets it; the
 * first thing that does not fit drops the partial result and returns null, leaving the fallback to
 * the caller.
 */
#include "toolkit/localization/LocalizationUtils.h"

#include <cstdlib>

namespace Toolkit {

std::string LocalizationUtils::Localize(const LocaleDef* locale, std::string_view key) {
    if (key.empty()) return std::string(empty);
    if (!locale) return std::string(noLocale);
    // The map compares with std::less<>, so the view is looked up without building a string.
    if (auto it = locale->keys.find(key); it != locale->keys.end()) return it->second;
    std::string missing;
    missing.reserve(key.size() + 2);
    missing += '#';
    missing += key;
    missing += '#';
    return missing;
}

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

void SkipSpaces(std::string_view text, size_t& i) {
    while (i < text.size() && text[i] == ' ')
        ++i;
}

// Reads digits at i into `value`; false when there are none or the number is absurdly large.
bool ReadNumber(std::string_view text, size_t& i, size_t& value) {
    const size_t start = i;
    value = 0;
    while (i < text.size() && IsDigit(text[i])) {
        value = value * 10 + size_t(text[i] - '0');
        // Checked at each digit, so a long run of digits cannot overflow: 1000000 passes, 1000001
        // fails.
        if (value > 1000000) return false;
        ++i;
    }
    return i > start;
}

} // namespace

std::optional<std::string> LocalizationUtils::FormatComposite(std::string_view format,
                                                              std::span<const std::string> args) {
    std::string out;
    out.reserve(format.size());
    size_t i = 0;
    while (i < format.size()) {
        const char c = format[i];
        if (c == '}') {
            if (i + 1 < format.size() && format[i + 1] == '}') {
                out += '}';
                i += 2;
                continue;
            }
            return std::nullopt; // a lone closing brace
        }
        if (c != '{') {
            out += c;
            ++i;
            continue;
        }
        // Tested before the placeholder case, so "{{0}}" comes out as the plain text "{0}".
        if (i + 1 < format.size() && format[i + 1] == '{') {
            out += '{';
            i += 2;
            continue;
        }
        // {index[,alignment]}
        ++i;
        size_t index = 0;
        // No spaces are skipped before the index, so "{ 0}" is refused, as is "{}".
        if (!ReadNumber(format, i, index)) return std::nullopt;
        SkipSpaces(format, i);
        long width = 0;
        if (i < format.size() && format[i] == ',') {
            ++i;
            SkipSpaces(format, i);
            const bool left = i < format.size() && format[i] == '-';
            if (left) ++i;
            size_t w = 0;
            if (!ReadNumber(format, i, w)) return std::nullopt;
            width = left ? -long(w) : long(w);
            SkipSpaces(format, i);
        }
        // After the index and optional width only the closing brace may follow; a ':' or the end
        // of the text fails here.
        if (i >= format.size() || format[i] != '}') return std::nullopt;
        ++i;
        if (index >= args.size()) return std::nullopt;
        const std::string& arg = args[index];
        // Widths count characters, not bytes: UTF-8 continuation bytes take no room of their own.
        size_t length = 0;
        // "é" is the bytes C3 A9; A9 masked with C0 is 80, so it is skipped and the length is 1.
        for (char b : arg)
            length += (static_cast<unsigned char>(b) & 0xC0) != 0x80;
        const size_t wanted = size_t(std::labs(width));
        const size_t pad = wanted > length ? wanted - length : 0;
        // With "42", {0,5} gives a pad of 3 and puts the spaces in front; {0,-5} puts them behind.
        // An argument longer than the width is written whole, not cut.
        if (width > 0) out.append(pad, ' ');
        out += arg;
        if (width < 0) out.append(pad, ' ');
    }
    return out;
}

} // namespace Toolkit
