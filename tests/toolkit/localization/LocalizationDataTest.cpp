/*
 * Checks the game's own locale files, the loader that reads them, and the mapping between
 * languages, their names and codes, and the process environment. The data tests load the real
 * folder and measure each locale against the first one in the list. The loader tests write small
 * folders of their own and expect bad input to arrive as an AssetError that carries a file and a
 * field path. The language tests need no files, but the last one changes environment variables of
 * the whole process and puts them back at its end.
 */
#include "toolkit/localization/LocaleDef.h"
#include "toolkit/localization/LocalizationUtils.h"
#include "toolkit/localization/SystemLanguage.h"

#include "engine/assets/AssetError.h"
#include "support/TestData.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <string>

namespace {

using namespace Toolkit;

// The second argument is the name the folder goes by in error messages, as "loc" does in the
// loader tests. A load error is not caught here, so it fails the calling test.
LocalesList LoadGameLocales() {
    return LocalesList::LoadFolder(TestSupport::DataDir() / "localization", "localization");
}

// The placeholder numbers a text uses ({0}, {1}, ...), found by filling it with marked arguments.
std::set<int> Placeholders(const std::string& text) {
    std::vector<std::string> args;
    // The control characters around each number set an inserted argument apart from digits in the
    // text itself: "Stage 3 of {0}" yields only 0, not 3.
    for (int i = 0; i < 10; ++i)
        args.push_back("\x01" + std::to_string(i) + "\x02");
    std::set<int> used;
    const std::optional<std::string> filled = LocalizationUtils::FormatComposite(text, args);
    // No placeholder has the number -1, so a text that cannot be formatted never equals one that
    // can.
    if (!filled) return {-1};
    for (int i = 0; i < 10; ++i)
        if (filled->find(args[size_t(i)]) != std::string::npos) used.insert(i);
    // As a set this ignores order and repetition, so a translation may turn "{0} of {1}" into
    // "{1}: {0}" and still agree.
    return used;
}

TEST(LocalizationData, EnglishIsTheDefaultAndFrenchFollows) {
    const LocalesList list = LoadGameLocales();
    // An ASSERT, because the first entry is read right after it.
    ASSERT_GE(list.locales.size(), 2u);
    EXPECT_EQ(list.locales[0].language, SystemLanguage::English);
    EXPECT_EQ(list.locales[0].languageCode, "en");
    bool french = false;
    // The flag gathers over the whole list, so French may stand at any place in it.
    for (const LocaleDef& locale : list.locales)
        french |= locale.language == SystemLanguage::French && locale.languageCode == "fr";
    EXPECT_TRUE(french);
}

// Every locale holds the default locale's keys, no others, each text formats cleanly and uses the
// same placeholders as the default text.
TEST(LocalizationData, LocalesAgreeOnKeysAndPlaceholders) {
    const LocalesList list = LoadGameLocales();
    // On an empty list at() throws and fails the test, where an index would be undefined
    // behaviour.
    const LocaleDef& base = list.locales.at(0);
    for (const std::string key : {"stage_progression", "chest_room_choose_cards", "chest_room_more_unlocks",
                                  "new_item", "new_weapon_chance", "new_skin_title", "new_skin_available"})
        EXPECT_TRUE(base.keys.contains(key)) << key;
    // The default locale is compared with itself too, which is how an empty text in it is found.
    for (const LocaleDef& locale : list.locales) {
        for (const auto& [key, text] : base.keys) {
            auto it = locale.keys.find(key);
            if (it == locale.keys.end()) {
                ADD_FAILURE() << locale.languageCode << " lacks " << key;
                // Moves on to the next key, as there is no text to compare, and so one run reports
                // every key a locale lacks.
                continue;
            }
            EXPECT_EQ(Placeholders(it->second), Placeholders(text)) << locale.languageCode << ": " << key;
            EXPECT_FALSE(it->second.empty()) << locale.languageCode << ": " << key;
        }
        // The opposite direction to the loop above; only both together prove that the two key sets
        // are equal.
        for (const auto& [key, text] : locale.keys)
            EXPECT_TRUE(base.keys.contains(key)) << locale.languageCode << " has the extra key " << key;
    }
}

// Gives each test an empty folder to write locale files into and removes it afterwards.
class LocaleFiles : public ::testing::Test {
protected:
    std::filesystem::path dir;
    void SetUp() override {
        // The folder carries the name of the running test, so the tests of this fixture do not
        // read each other's files.
        dir = std::filesystem::temp_directory_path() /
              (std::string("wavecity-locales-") +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    // Opening the stream truncates the file, so a test can write the same name again to replace
    // its content, as the case loops do.
    void Write(const std::string& name, const std::string& text) { std::ofstream(dir / name) << text; }
};

TEST_F(LocaleFiles, BadFilesNameTheFileAndField) {
    struct Case {
        const char* list;
        const char* locale; // written as xx.json
        const char* file;
        const char* field;
    };
    // The field path leads to the exact spot, with an index for a list entry and a dot for a key.
    // It is empty in the last case, where the listed file does not exist and so no field can be
    // blamed.
    const Case cases[] = {
        {R"({"locales": "xx"})", "", "loc/locales.json", "locales"},
        {R"({"locales": [3]})", "", "loc/locales.json", "locales[0]"},
        {R"({"locales": ["xx"]})", R"({"languageCode": "fr", "keys": {"a": 1}})", "loc/xx.json", "keys.a"},
        {R"({"locales": ["xx"]})", R"({"languageCode": "fr"})", "loc/xx.json", "keys"},
        {R"({"locales": ["xx"]})", R"({"keys": {}})", "loc/xx.json", "languageCode"},
        {R"({"locales": ["xx"]})", R"({"language": "Klingon", "languageCode": "tlh", "keys": {}})",
         "loc/xx.json", "language"},
        {R"({"locales": ["xx"]})", R"({"languageCode": "zz", "keys": {}})", "loc/xx.json", "languageCode"},
        {R"({"locales": ["yy"]})", "", "loc/yy.json", ""},
    };
    for (const Case& c : cases) {
        Write("locales.json", c.list);
        // Written for every case, even with empty text: in those cases the error is expected from
        // the list or from another file, before this one matters.
        Write("xx.json", c.locale);
        try {
            LocalesList::LoadFolder(dir, "loc");
            // Reached only when the load did not throw, so a bad file that is silently accepted
            // counts as a failure.
            ADD_FAILURE() << "no error for " << c.list << " " << c.locale;
        } catch (const Engine::AssetError& e) {
            EXPECT_EQ(e.File(), c.file) << e.what();
            EXPECT_EQ(e.FieldPath(), c.field) << e.what();
        }
    }
}

TEST_F(LocaleFiles, LanguageComesFromTheCodeWhenNotNamed) {
    Write("locales.json", R"({"locales": ["de"]})");
    // There is no "language" field here, so German can only come from the code. An unknown code
    // such as "zz" above is an error in the same situation.
    Write("de.json", R"({"languageCode": "de", "keys": {"play": "Spielen"}})");
    const LocalesList list = LocalesList::LoadFolder(dir, "loc");
    ASSERT_EQ(list.locales.size(), 1u);
    EXPECT_EQ(list.locales[0].language, SystemLanguage::German);
    EXPECT_EQ(LocalizationUtils::Localize(&list.locales[0], "play"), "Spielen");
}

TEST_F(LocaleFiles, PartFilesJoinTheirLocale) {
    Write("locales.json", R"({"locales": ["fr"]})");
    Write("fr.json", R"({"languageCode": "fr", "keys": {"play": "Jouer"}})");
    // The list names only "fr"; this file joins it through its name, the locale followed by a dot
    // and a part name. In frx.json the dot is missing after "fr", so it must be left out.
    Write("fr.shop.json", R"({"languageCode": "fr", "keys": {"buy": "Acheter"}})");
    Write("frx.json", R"({"languageCode": "fr", "keys": {"not_a_part": "x"}})");
    const LocalesList list = LocalesList::LoadFolder(dir, "loc");
    ASSERT_EQ(list.locales.size(), 1u);
    EXPECT_EQ(LocalizationUtils::Localize(&list.locales[0], "play"), "Jouer");
    EXPECT_EQ(LocalizationUtils::Localize(&list.locales[0], "buy"), "Acheter");
    EXPECT_FALSE(list.locales[0].keys.contains("not_a_part"));

    struct Case {
        const char* part;
        const char* field;
    };
    // A part may not define a key its locale already has, here "play" from fr.json, and its
    // language code has to be that of the locale it joins.
    const Case cases[] = {
        {R"({"languageCode": "fr", "keys": {"play": "Encore"}})", "keys.play"},
        {R"({"languageCode": "en", "keys": {"quit": "Quit"}})", "languageCode"},
    };
    for (const Case& c : cases) {
        // Only the part is replaced; the list and fr.json from above stay in place, so the error
        // can only come from the part.
        Write("fr.shop.json", c.part);
        try {
            LocalesList::LoadFolder(dir, "loc");
            ADD_FAILURE() << "no error for " << c.part;
        } catch (const Engine::AssetError& e) {
            EXPECT_EQ(e.File(), "loc/fr.shop.json") << e.what();
            EXPECT_EQ(e.FieldPath(), c.field) << e.what();
        }
    }
}

TEST(SystemLanguage, NamesAndCodesRoundTrip) {
    // Values 0 to 42 are the named languages; Undetermined follows as 43 and is checked separately
    // below.
    for (int32_t v = 0; v < 43; ++v) {
        const auto language = SystemLanguage(v);
        // Starts as Undetermined, which is outside the loop's range, so a lookup that reports
        // success without setting it is caught.
        SystemLanguage named = SystemLanguage::Undetermined;
        ASSERT_TRUE(LanguageFromName(LanguageName(language), named)) << v;
        EXPECT_EQ(named, language);
        // Holds only if no two languages share a code that leads back to just one of them.
        EXPECT_EQ(LanguageFromCode(LanguageCode(language)), language) << LanguageName(language);
    }
    EXPECT_EQ(int32_t(SystemLanguage::Undetermined), 43);
    EXPECT_EQ(LanguageName(SystemLanguage::Undetermined), "Undetermined");
    struct Case {
        const char* code;
        SystemLanguage language;
    };
    // Codes outside the round trip above: other spellings such as "iw", the older code for Hebrew,
    // a bare "zh" that settles on Simplified, and unknown or empty codes that give Undetermined.
    const Case cases[] = {{"nb", SystemLanguage::Norwegian},
                          {"iw", SystemLanguage::Hebrew},
                          {"zh", SystemLanguage::ChineseSimplified},
                          {"xx", SystemLanguage::Undetermined},
                          {"", SystemLanguage::Undetermined}};
    for (const Case& c : cases)
        EXPECT_EQ(LanguageFromCode(c.code), c.language) << c.code;
}

// The device's language comes from the locale environment, the first of LC_ALL, LC_MESSAGES and LANG
// that is set; English when none is.
TEST(SystemLanguage, DeviceLanguageFollowsTheEnvironment) {
    const char* names[] = {"LC_ALL", "LC_MESSAGES", "LANG", "LANGUAGE"};
    std::vector<std::optional<std::string>> saved;
    for (const char* name : names) {
        const char* value = std::getenv(name);
        // The value is copied, since later calls to setenv may invalidate the pointer from getenv.
        // An empty optional marks a variable that was not set, which differs from one set to an
        // empty string.
        saved.push_back(value ? std::optional<std::string>(value) : std::nullopt);
    }
    struct Case {
        const char* lcAll;
        const char* lcMessages;
        const char* lang;
        SystemLanguage expected;
    };
    // In the second case LC_ALL wins over LANG, giving German rather than French. "C.UTF-8" counts
    // as English, while a set but unknown "xx_XX" gives Undetermined and does not fall back to
    // English.
    const Case cases[] = {
        {nullptr, nullptr, "fr_FR.UTF-8", SystemLanguage::French},
        {"de_DE.UTF-8", nullptr, "fr_FR.UTF-8", SystemLanguage::German},
        {nullptr, "es_ES", "fr_FR.UTF-8", SystemLanguage::Spanish},
        {nullptr, nullptr, "C.UTF-8", SystemLanguage::English},
        {nullptr, nullptr, nullptr, SystemLanguage::English},
        {nullptr, nullptr, "xx_XX", SystemLanguage::Undetermined},
    };
    for (const Case& c : cases) {
        ::unsetenv("LANGUAGE");
        // All three variables are set or removed in every case, so no value from the case before
        // lingers.
        for (auto [name, value] :
             {std::pair{"LC_ALL", c.lcAll}, {"LC_MESSAGES", c.lcMessages}, {"LANG", c.lang}}) {
            if (value)
                ::setenv(name, value, 1);
            else
                ::unsetenv(name);
        }
        EXPECT_EQ(DeviceSystemLanguage(), c.expected) << (c.lang ? c.lang : "(no LANG)");
    }
    // Reached even after a failed check, because EXPECT lets the test go on; the tests that follow
    // see the environment as it was.
    for (size_t i = 0; i < std::size(names); ++i) {
        if (saved[i])
            ::setenv(names[i], saved[i]->c_str(), 1);
        else
            ::unsetenv(names[i]);
    }
}

} // namespace
