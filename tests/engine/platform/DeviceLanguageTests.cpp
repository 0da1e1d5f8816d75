/*
 * Checks how a language code is derived from a locale string, which environment variable supplies
 * that string, and how a code becomes an English name. The parsing and naming tests use fixed
 * inputs. The environment test changes variables of the whole process, so its fixture clears them
 * first and restores them afterwards.
 */
#include "engine/platform/DeviceLanguage.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

using namespace Engine;

namespace {

// The code is the part before the first separator, in lower case. Two and three letters are
// accepted; neutral locales, an empty string, a single letter, digits and longer words fall back
// to "en".
TEST(DeviceLanguage, ParsesLocaleValues) {
    struct Case {
        const char* locale;
        const char* code;
    } cases[] = {
        {"fr_FR.UTF-8", "fr"}, {"de_DE", "de"},      {"es", "es"},     {"pt-BR", "pt"},
        {"it_IT@euro", "it"},  {"EN_us.utf8", "en"}, {"de:en", "de"},  {"fil_PH.UTF-8", "fil"},
        {"C", "en"},           {"C.UTF-8", "en"},    {"POSIX", "en"},  {"", "en"},
        {"x", "en"},           {"1234", "en"},       {"fr1_FR", "en"}, {"français", "en"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DeviceLanguage::FromLocale(c.locale), c.code) << '"' << c.locale << '"';
}

// Sets the locale variables for one test and puts the old values back.
class LocaleEnvironment : public testing::Test {
protected:
    // Listed from strongest to weakest. The position ties each name to its slot in saved, and both
    // loops count to 4, so a new name needs all three changed.
    static constexpr const char* kNames[] = {"LC_ALL", "LC_MESSAGES", "LANG", "LANGUAGE"};
    void SetUp() override {
        for (int i = 0; i < 4; ++i) {
            const char* v = std::getenv(kNames[i]);
            // The value is copied because later changes to the environment may invalidate the
            // pointer from getenv. An empty optional keeps "not set" apart from "set to nothing",
            // so each can be restored as it was.
            saved[i] = v ? std::optional<std::string>(v) : std::nullopt;
            ::unsetenv(kNames[i]);
        }
    }
    // Runs even after a failed check, so a failure here does not leak a changed locale into later
    // tests.
    void TearDown() override {
        for (int i = 0; i < 4; ++i) {
            if (saved[i])
                ::setenv(kNames[i], saved[i]->c_str(), 1);
            else
                ::unsetenv(kNames[i]);
        }
    }
    std::optional<std::string> saved[4];
};

// Variables are added from weakest to strongest and none is removed, so every new answer shows
// that the latest one overrides those still set. A final argument of 1 lets setenv replace a
// value.
TEST_F(LocaleEnvironment, FirstSetVariableWins) {
    EXPECT_EQ(DeviceLanguage::Code(), "en"); // nothing set
    ::setenv("LANGUAGE", "it:en", 1);
    EXPECT_EQ(DeviceLanguage::Code(), "it");
    ::setenv("LANG", "es_ES.UTF-8", 1);
    EXPECT_EQ(DeviceLanguage::Code(), "es");
    ::setenv("LC_MESSAGES", "de_DE.UTF-8", 1);
    EXPECT_EQ(DeviceLanguage::Code(), "de");
    ::setenv("LC_ALL", "", 1); // empty counts as unset
    EXPECT_EQ(DeviceLanguage::Code(), "de");
    ::setenv("LC_ALL", "C", 1); // a neutral locale still decides
    EXPECT_EQ(DeviceLanguage::Code(), "en");
    ::setenv("LC_ALL", "fr_FR.UTF-8", 1);
    EXPECT_EQ(DeviceLanguage::Code(), "fr");
}

TEST(DeviceLanguage, EnglishNames) {
    EXPECT_EQ(DeviceLanguage::EnglishName("en"), "English");
    EXPECT_EQ(DeviceLanguage::EnglishName("fr"), "French");
    EXPECT_EQ(DeviceLanguage::EnglishName("de"), "German");
    EXPECT_EQ(DeviceLanguage::EnglishName("es"), "Spanish");
    EXPECT_EQ(DeviceLanguage::EnglishName("it"), "Italian");
    EXPECT_EQ(DeviceLanguage::EnglishName("pt"), "Portuguese");
    // A code without a known name comes back unchanged.
    EXPECT_EQ(DeviceLanguage::EnglishName("ja"), "ja");
}

} // namespace
