/*
 * Checks gradients whose colour keys and alpha keys are blended as two separate tracks, each
 * holding its end values outside its own keys. The JSON tests read both accepted forms, a plain
 * list of colour keys or an object with "colors" and "alphas", and expect bad input to throw an
 * error naming the exact key.
 */
#include "engine/math/Gradient.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <stdexcept>
#include <string>

using namespace Engine;
using nlohmann::json;

namespace {

void ExpectColor(const Color& got, const Color& want) {
    EXPECT_NEAR(got.r, want.r, 1e-5f);
    EXPECT_NEAR(got.g, want.g, 1e-5f);
    EXPECT_NEAR(got.b, want.b, 1e-5f);
    EXPECT_NEAR(got.a, want.a, 1e-5f);
}

TEST(Gradient, NoKeysIsOpaqueWhite) {
    ExpectColor(Gradient().Evaluate(0.3f), Color::White());
}

TEST(Gradient, BlendsColourAndAlphaSeparatelyAndClamps) {
    // The colours span 0.25 to 0.75 and the alphas 0 to 1, so at 0.25 the colour is still pure red
    // while alpha has already dropped to 0.75.
    Gradient g({{{1, 0, 0}, 0.25f}, {{0, 0, 1}, 0.75f}}, {{1, 0}, {0, 1}});
    struct Case {
        float t;
        Color want;
    } cases[] = {
        {-1, {1, 0, 0, 1}},        {0, {1, 0, 0, 1}},
        {0.25f, {1, 0, 0, 0.75f}}, {0.5f, {0.5f, 0, 0.5f, 0.5f}},
        {0.75f, {0, 0, 1, 0.25f}}, {1, {0, 0, 1, 0}},
        {7, {0, 0, 1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "t " << c.t);
        ExpectColor(g.Evaluate(c.t), c.want);
    }
}

TEST(GradientJson, ListOfColourKeys) {
    Gradient g = Gradient::FromJson(json::parse(R"([["#00ff00", 1], ["#ff000080", 0]])"), "g");
    ASSERT_EQ(g.ColorKeys().size(), 2u);
    EXPECT_EQ(g.ColorKeys()[0].time, 0.0f); // sorted
    // The last two hex digits are alpha: 0x80 is 128 of 255. The six-digit green counts as opaque,
    // so halfway the alpha is the mean of 128/255 and 1.
    ExpectColor(g.Evaluate(0), {1, 0, 0, 128 / 255.0f});
    ExpectColor(g.Evaluate(0.5f), {0.5f, 0.5f, 0, (128 / 255.0f + 1) / 2});
}

TEST(GradientJson, ObjectFormWithAlphasAndRoundTrip) {
    Gradient g = Gradient::FromJson(
        json::parse(R"({"colors": [["#000000", 0], ["#ffffff", 1]], "alphas": [[0, 0.5], [1, 1]]})"), "g");
    // An alpha key is [alpha, time], so alpha is 0 up to time 0.5 and 1 at time 1. That gives 0 at
    // 0.25 and 0.5 at 0.75.
    ExpectColor(g.Evaluate(0.25f), {0.25f, 0.25f, 0.25f, 0});
    ExpectColor(g.Evaluate(0.75f), {0.75f, 0.75f, 0.75f, 0.5f});
    EXPECT_EQ(Gradient::FromJson(g.ToJson(), "g"), g);
    // Without "alphas" the colours' own alpha is used.
    Gradient noAlphas = Gradient::FromJson(json::parse(R"({"colors": [["#ffffff00", 0]]})"), "g");
    EXPECT_EQ(noAlphas.Evaluate(0.5f).a, 0.0f);
}

TEST(GradientJson, ErrorsNameTheFieldAndKey) {
    // `messagePart` needs to be only a piece of the message, so a row can check just the path or
    // the whole text.
    struct Bad {
        const char* text;
        const char* messagePart;
    } cases[] = {
        {R"("#ff0000")", "aiColorGradient: expected a list of"},
        {R"([["red", 0]])",
         "aiColorGradient[0]: expected a colour \"#rrggbb\" or \"#rrggbbaa\", got \"red\""},
        {R"([["#ff0000", 0], ["#00ff00", 1.5]])", "aiColorGradient[1]: expected a time in [0, 1], got 1.5"},
        {R"([["#ff0000"]])", "aiColorGradient[0]: expected [\"#rrggbb\", time]"},
        {R"({"colors": 1})", "aiColorGradient.colors: expected a list of"},
        {R"({"alphas": [[2, 0]]})", "aiColorGradient.alphas[0]: expected an alpha in [0, 1], got 2"},
        {R"({"alphas": [[1, -0.1]]})", "aiColorGradient.alphas[0]: expected a time in [0, 1]"},
        {R"({"colours": []})", "aiColorGradient.colours: expected only \"colors\" and \"alphas\""},
    };
    for (const Bad& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            // The name passed in becomes the start of the path in the error, followed by the list
            // and the index of the key.
            Gradient::FromJson(json::parse(c.text), "aiColorGradient");
            ADD_FAILURE() << "accepted";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(c.messagePart), std::string::npos) << e.what();
        }
    }
}

} // namespace
