// Every text key the game's code asks for by name is in every language: a missing one would show as
// "#key#" on screen. (Keys named by data files are held by the data check.) And every letter of every
// text is one the game's font draws: a missing one would show as '?'.
#include "engine/render/Font.h"
#include "support/TestData.h"
#include "toolkit/localization/LocaleDef.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string_view>

namespace {

// The keys of Localize("key") and LocalizeFormat("key", ...) calls; a key built at run time (a literal
// followed by "+") is the data check's business.
void AddCalledKeys(const std::string& code, std::set<std::string>& keys) {
    for (const std::string_view call : {"Localize(\"", "LocalizeFormat(\""}) {
        for (size_t at = code.find(call); at != std::string::npos; at = code.find(call, at + 1)) {
            size_t end = at + call.size();
            while (end < code.size() &&
                   (std::isalnum(static_cast<unsigned char>(code[end])) || code[end] == '_'))
                ++end;
            if (end >= code.size() || code[end] != '"') continue;
            size_t next = end + 1;
            while (next < code.size() && std::isspace(static_cast<unsigned char>(code[next])))
                ++next;
            if (next < code.size() && (code[next] == ',' || code[next] == ')'))
                keys.insert(code.substr(at + call.size(), end - at - call.size()));
        }
    }
}

std::set<std::string> KeysNamedByCode(const std::filesystem::path& sources) {
    std::set<std::string> keys;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(sources)) {
        if (entry.path().extension() != ".cpp" && entry.path().extension() != ".h") continue;
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        AddCalledKeys(text.str(), keys);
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

TEST(TextKeys, TheFontDrawsEveryLetterOfEveryText) {
    const std::filesystem::path data = TestSupport::DataDir();
    const std::unique_ptr<Engine::Font> font = Engine::Font::LoadDefault(data);
    ASSERT_TRUE(font && !font->IsFixedPitch()) << "the game's font is installed";
    const Toolkit::LocalesList locales =
        Toolkit::LocalesList::LoadFolder(data / "localization", "localization");
    for (const Toolkit::LocaleDef& locale : locales.locales)
        for (const auto& [key, text] : locale.keys)
            for (size_t i = 0; i < text.size();) {
                const uint32_t letter = Engine::DecodeUtf8(text, i);
                EXPECT_TRUE(letter < 0x20 || font->Has(letter))
                    << locale.languageCode << " \"" << key << "\" has U+" << std::hex << letter
                    << ", which the font cannot draw";
            }
}

} // namespace
