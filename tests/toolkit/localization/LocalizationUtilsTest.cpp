/*
 * Runs two tables of cases through the static helpers Localize and FormatComposite, without a
 * scene or a manager. The first table settles which rule wins when locale, key or text is absent;
 * the second settles which format texts are filled in and which are refused with nullopt.
 */
#include "toolkit/localization/LocalizationUtils.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using Toolkit::LocaleDef;
using Toolkit::LocalizationUtils;

TEST(LocalizationUtils, LookupRules) {
    LocaleDef locale;
    locale.keys = {{"play", "Play"}, {"blank", ""}};
    struct Case {
        const LocaleDef* locale;
        const char* key;
        const char* expected;
    };
    // An empty key gives an empty text even with a null locale, so that rule comes before the
    // "#####" one. Keys are case-sensitive, and a key whose text is empty counts as found.
    const Case cases[] = {
        {&locale, "play", "Play"},   {&locale, "blank", ""}, {&locale, "missing", "#missing#"},
        {&locale, "Play", "#Play#"}, {&locale, "", ""},      {nullptr, "play", "#####"},
        {nullptr, "", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LocalizationUtils::Localize(c.locale, c.key), c.expected)
            << (c.locale ? "locale" : "no locale") << ", key '" << c.key << "'";
}

TEST(LocalizationUtils, CompositeFormatting) {
    struct Case {
        const char* format;
        std::vector<std::string> args;
        std::optional<std::string> expected; // nullopt: the text does not fit the arguments
    };
    // A positive width pads on the left and a negative one on the right: "ab" in {0,4} gets two
    // leading spaces. Longer text is never cut. Width counts characters, not bytes: "é" takes two
    // bytes in UTF-8, yet {0,3} still adds two spaces.
    const Case cases[] = {
        {"Stage {0}/{1}", {"2", "5"}, "Stage 2/5"},
        {"{1} before {0}", {"a", "b"}, "b before a"},
        {"{0}{0}", {"x"}, "xx"},
        {"no placeholder", {"unused"}, "no placeholder"},
        {"", {}, ""},
        {"+{0}<sprite name=coin>", {"30"}, "+30<sprite name=coin>"},
        {"{{0}} is {0}", {"7"}, "{0} is 7"},
        {"[{0,4}]", {"ab"}, "[  ab]"},
        {"[{0,-4}]", {"ab"}, "[ab  ]"},
        {"[{0,2}]", {"abcd"}, "[abcd]"},
        {"[{0,3}]", {"é"}, "[  é]"},
        {"[{0 }]", {"a"}, "[a]"},
        {"{0} / {1}", {"1"}, std::nullopt},
        {"{1}", {}, std::nullopt},
        {"{0", {"a"}, std::nullopt},
        {"0}", {"a"}, std::nullopt},
        {"{}", {"a"}, std::nullopt},
        {"{x}", {"a"}, std::nullopt},
        {"{-1}", {"a"}, std::nullopt},
        {"{0:N2}", {"1.5"}, std::nullopt},
        {"{0,}", {"a"}, std::nullopt},
        {"{99999999999}", {"a"}, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LocalizationUtils::FormatComposite(c.format, c.args), c.expected) << "'" << c.format << "'";
}

} // namespace
