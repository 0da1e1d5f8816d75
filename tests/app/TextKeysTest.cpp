// Every text key the game's code asks for by name is in every language: a missing one would show as
// "#key#" on screen. (Keys named by data files are held by the data check.)
#include "support/TestData.h"
#include "toolkit/localization/LocaleDef.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

namespace {

std::set<std::string> KeysNamedByCode(const std::filesystem::path& sources) {
    const std::regex call(R"re(Localize(?:Format)?\(\s*"([A-Za-z0-9_]+)"\s*[,)])re");
    std::set<std::string> keys;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(sources)) {
        if (entry.path().extension() != ".cpp" && entry.path().extension() != ".h") continue;
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        const std::string code = text.str();
        for (auto it = std::sregex_iterator(code.begin(), code.end(), call); it != std::sregex_iterator();
             ++it)
            keys.insert((*it)[1]);
    }
    return keys;
}

TEST(TextKeys, EveryKeyTheCodeNamesIsInEveryLanguage) {
    const std::filesystem::path data = TestSupport::DataDir();
    const Toolkit::LocalesList locales =
        Toolkit::LocalesList::LoadFolder(data / "localization", "localization");
    ASSERT_GE(locales.locales.size(), 2u) << "English and French at least";
    const std::set<std::string> keys = KeysNamedByCode(data.parent_path() / "src");
    ASSERT_TRUE(keys.contains("levelup_title")) << "the scan of the sources finds the level-up title";
    for (const Toolkit::LocaleDef& locale : locales.locales)
        for (const std::string& key : keys)
            EXPECT_TRUE(locale.keys.contains(key))
                << locale.languageCode << " has no text for \"" << key << '"';
}

} // namespace
