#pragma once
// Looking texts up in a locale and filling their placeholders; no state of its own.
#include "toolkit/localization/LocaleDef.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace Toolkit {

struct LocalizationUtils {
    // Shown when there is no locale at all.
    static constexpr std::string_view noLocale = "#####";
    static constexpr std::string_view empty = "";

    // The key's text; "" for an empty key, noLocale without a locale, and "#key#" for a key the locale
    // lacks, so that gaps show on screen.
    static std::string Localize(const LocaleDef* locale, std::string_view key);

    // Fills composite placeholders: {0} is args[0], {1} args[1], and so on; {0,5} and {0,-5} pad to a
    // width on the left or the right; {{ and }} stand for the braces themselves. Null when the text does
    // not fit the arguments: an index without an argument, a stray or unclosed brace, or a format
    // specifier ({0:N2}: values arrive as texts, so there is nothing for one to apply to).
    static std::optional<std::string> FormatComposite(std::string_view format,
                                                      std::span<const std::string> args);
};

} // namespace Toolkit
