/*
 * Runs the localization classes inside a real Scene and checks how a language is chosen, what a
 * lookup gives when something is missing, and how a language change reaches the labels. Most tests
 * take their locales from TwoLocales and their manager from AddManager, then call SetLanguage and
 * read CurrentLocale, Localize or the captured log. In the text tests three components work in a
 * row on one object: LocalizedText turns its key into a string, TextWrapper passes it to the
 * displays it found, and Label records what arrived.
 */
#include "toolkit/localization/LocalizationManager.h"
#include "toolkit/localization/LocalizationTypes.h"
#include "toolkit/localization/LocalizedText.h"
#include "toolkit/localization/TextWrapper.h"

#include "engine/core/Log.h"
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace Toolkit;
using Engine::LogCapture;
using Engine::LogLevel;
using Engine::Scene;
using Engine::SceneObject;

// The transparent comparator std::less<> is part of the map's type, so it has to match the one in
// LocaleDef::keys for the move at the end to compile.
LocaleDef Locale(SystemLanguage language, std::string code,
                 std::map<std::string, std::string, std::less<>> keys) {
    LocaleDef locale;
    locale.language = language;
    locale.languageCode = std::move(code);
    locale.keys = std::move(keys);
    return locale;
}

// The two locales differ on purpose: "pair" exists in English only, which lets a test tell a
// missing key from a fallback to another locale. English comes first and is the locale that the
// fallback cases below end on.
LocalesList TwoLocales() {
    LocalesList list;
    list.locales.push_back(Locale(SystemLanguage::English, "en",
                                  {{"play", "Play"}, {"stage", "Stage {0}/{1}"}, {"pair", "{0} / {1}"}}));
    list.locales.push_back(
        Locale(SystemLanguage::French, "fr", {{"play", "Jouer"}, {"stage", "Étape {0}/{1}"}}));
    return list;
}

// A manager on its own object, woken with the given device language.
LocalizationManager* AddManager(Scene& scene, const LocalesList* list, SystemLanguage device,
                                bool autoSetLang = true) {
    // The object is created switched off so that the manager does not wake inside AddComponent. It
    // wakes at SetActive(true), when deviceLanguage is already in place; woken earlier, it would
    // choose its language without the device value given here.
    SceneObject* object = scene.CreateObject("Localization", nullptr, false);
    auto* manager = object->AddComponent<LocalizationManager>(list, autoSetLang);
    // The language is captured by value because the manager calls this function again in later
    // SetLanguage calls, long after the parameter is gone.
    manager->deviceLanguage = [device] { return device; };
    object->SetActive(true);
    return manager;
}

TEST(LocalizationManager, PicksTheDeviceLanguageAtWakeUp) {
    const LocalesList list = TwoLocales();
    Scene scene;
    LocalizationManager* manager = AddManager(scene, &list, SystemLanguage::French);
    EXPECT_EQ(LocalizationManager::Instance(), manager);
    ASSERT_NE(manager->CurrentLocale(), nullptr);
    EXPECT_EQ(manager->CurrentLocale()->languageCode, "fr");
    EXPECT_EQ(manager->Localize("play"), "Jouer");
    // French is current and lacks "pair", so the key comes back between hash signs although
    // English has a text for it.
    EXPECT_EQ(manager->Localize("pair"), "#pair#") << "no fallback to the default locale per key";
}

TEST(LocalizationManager, WithoutAutoSetLangNoLanguageIsChosen) {
    const LocalesList list = TwoLocales();
    Scene scene;
    LocalizationManager* manager = AddManager(scene, &list, SystemLanguage::French, false);
    EXPECT_EQ(manager->CurrentLocale(), nullptr);
    // With no locale at all the answer is a fixed "#####", not "#play#", so a missing language can
    // be told from a missing key on screen.
    EXPECT_EQ(manager->Localize("play"), "#####");
}

TEST(LocalizationManager, SetLanguageChoosesOrFallsBack) {
    const LocalesList list = TwoLocales();
    struct Case {
        SystemLanguage asked;
        SystemLanguage device;
        const char* expectedCode;
        const char* fallbackLog; // null: none expected
    };
    // Undetermined asks for the device language; a named language is looked up as it is. The
    // German row shows the difference: the device is French and a French locale exists, yet the
    // result is English, because the fallback goes to the default locale and not to the device
    // language.
    const Case cases[] = {
        {SystemLanguage::French, SystemLanguage::English, "fr", nullptr},
        {SystemLanguage::English, SystemLanguage::French, "en", nullptr},
        {SystemLanguage::Undetermined, SystemLanguage::French, "fr", nullptr},
        {SystemLanguage::German, SystemLanguage::French, "en",
         "No specific locale found for languageGerman. Using default : English"},
        {SystemLanguage::Undetermined, SystemLanguage::Japanese, "en",
         "No specific locale found for languageJapanese. Using default : English"},
        {SystemLanguage::Undetermined, SystemLanguage::Undetermined, "en",
         "No specific locale found for languageUndetermined. Using default : English"},
    };
    for (const Case& c : cases) {
        // Each case gets a new scene and manager, so neither the language nor the listeners of the
        // previous row carry over.
        Scene scene;
        // Automatic choice is off, so the SetLanguage call below is the first one, and the event
        // count and the log hold its effects alone.
        LocalizationManager* manager = AddManager(scene, &list, c.device, false);
        int changes = 0;
        Engine::Subscription s = manager->OnLangChanged.Subscribe([&] { ++changes; });
        LogCapture log;
        manager->SetLanguage(c.asked);
        ASSERT_NE(manager->CurrentLocale(), nullptr);
        EXPECT_EQ(manager->CurrentLocale()->languageCode, c.expectedCode) << int(c.asked);
        // The event fires once per successful choice, also when that choice was the fallback.
        EXPECT_EQ(changes, 1);
        if (c.fallbackLog) {
            EXPECT_TRUE(log.Contains(c.fallbackLog)) << c.fallbackLog;
        } else {
            // A language that is found directly must leave the log empty, not merely free of the
            // fallback message.
            EXPECT_TRUE(log.Records().empty());
        }
    }
}

TEST(LocalizationManager, NoLocalesIsAnErrorAndNoChange) {
    const LocalesList empty;
    Scene scene;
    // The capture has to start before AddManager, because the error is logged while the manager
    // wakes.
    LogCapture log;
    LocalizationManager* manager = AddManager(scene, &empty, SystemLanguage::English);
    EXPECT_TRUE(log.Contains("No locale defined", LogLevel::Error));
    int changes = 0;
    Engine::Subscription s = manager->OnLangChanged.Subscribe([&] { ++changes; });
    manager->SetLanguage(SystemLanguage::English);
    // A choice that fails raises no event, so listeners are not told to refresh their texts from a
    // locale that is not there.
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(manager->CurrentLocale(), nullptr);
    EXPECT_EQ(manager->Localize("play"), "#####");

    // A language that was set is dropped by a failed choice.
    const LocalesList list = TwoLocales();
    manager->localesList = &list;
    manager->SetLanguage(SystemLanguage::English);
    ASSERT_NE(manager->CurrentLocale(), nullptr);
    // The language asked for is the same as before; only the list has changed. So the locale is
    // lost because the list is empty, not because the language is unknown.
    manager->localesList = &empty;
    manager->SetLanguage(SystemLanguage::English);
    EXPECT_EQ(manager->CurrentLocale(), nullptr);
}

TEST(LocalizationManager, LocalizeFormatFillsOrWarns) {
    const LocalesList list = TwoLocales();
    Scene scene;
    LocalizationManager* manager = AddManager(scene, &list, SystemLanguage::English);
    EXPECT_EQ(manager->LocalizeFormat("stage", 2, 5), "Stage 2/5");
    // Arguments of different types are turned into text: a literal, a std::string and a char. The
    // third has no placeholder in "Stage {0}/{1}" and is ignored, since extra arguments are no
    // error.
    EXPECT_EQ(manager->LocalizeFormat("stage", "two", std::string("five"), 'x'), "Stage two/five");
    EXPECT_EQ(manager->LocalizeFormat("play"), "Play");

    LogCapture log;
    // "{0} / {1}" needs two arguments and gets one. The text then comes back unformatted, with
    // both placeholders visible, and the warning names the key.
    EXPECT_EQ(manager->LocalizeFormat("pair", 1), "{0} / {1}");
    EXPECT_TRUE(log.Contains("Locale key pair does not match the required format", LogLevel::Warning));
    // Cleared so that the empty log checked below speaks for the missing key alone and not for the
    // mismatch above.
    log.Clear();
    EXPECT_EQ(manager->LocalizeFormat("missing", 1), "#missing#") << "a missing key still shows as the key";
    EXPECT_TRUE(log.Records().empty());
}

TEST(LocalizationManager, TestLocaleMakesALocaleCurrent) {
    const LocalesList list = TwoLocales();
    Scene scene;
    LocalizationManager* manager = AddManager(scene, &list, SystemLanguage::English);
    int changes = 0;
    Engine::Subscription s = manager->OnLangChanged.Subscribe([&] { ++changes; });
    // The locale is not told which manager to use, so Test has to reach the live one by itself. It
    // behaves like a normal change and raises the event once.
    list.locales[1].Test();
    // Compared by address: the manager points into the caller's list and holds no copy, so the
    // list must outlive its use by the manager.
    EXPECT_EQ(manager->CurrentLocale(), &list.locales[1]);
    EXPECT_EQ(changes, 1);
}

// Stands in for an interface label.
class Label : public ITextDisplay {
    WAVECITY_COMPONENT(Label)
public:
    std::string shown;
    // Counted apart from the text, so a test can tell a label that was never written from one that
    // was given the same or an empty text.
    int writes = 0;
    void SetDisplayedText(const std::string& text) override {
        shown = text;
        ++writes;
    }
};

TEST(TextWrapper, WritesEveryDisplayBelowIt) {
    Scene scene;
    SceneObject* root = scene.CreateObject("Button");
    Label* own = root->AddComponent<Label>();
    // Created switched off under the root, to show that the search for displays also enters
    // inactive children.
    SceneObject* hidden = scene.CreateObject("Shadow", root, false);
    Label* inactive = hidden->AddComponent<Label>();
    // Added last because the root is active: the wrapper wakes here and searches at once, so both
    // labels must already exist to be found.
    TextWrapper* wrapper = root->AddComponent<TextWrapper>();
    EXPECT_TRUE(wrapper->AutoFindDone());
    EXPECT_EQ(wrapper->Displays().size(), 2u);

    // A display added after the search is not picked up: the search is done once.
    Label* late = scene.CreateObject("Late", root)->AddComponent<Label>();
    // With an argument, text() stores the string and writes it to the displays; without one it
    // returns the stored string.
    wrapper->text("Go");
    EXPECT_EQ(wrapper->text(), "Go");
    EXPECT_EQ(own->shown, "Go");
    EXPECT_EQ(inactive->shown, "Go");
    EXPECT_EQ(late->writes, 0);

    // A destroyed display is skipped.
    scene.Destroy(own);
    // Destroy only marks the component; it is gone after the flush. From here on `own` must not be
    // used, which is why the check below looks at the other label alone.
    scene.FlushDestroyed();
    wrapper->text("Again");
    EXPECT_EQ(inactive->shown, "Again");
}

TEST(TextWrapper, WithoutAutoFindItOnlyKeepsTheText) {
    Scene scene;
    // Switched off at first, since autoFind has to be cleared before the wrapper wakes and starts
    // its search.
    SceneObject* root = scene.CreateObject("Text", nullptr, false);
    Label* label = root->AddComponent<Label>();
    TextWrapper* wrapper = root->AddComponent<TextWrapper>();
    wrapper->autoFind = false;
    root->SetActive(true);
    wrapper->text("Hi");
    EXPECT_EQ(wrapper->text(), "Hi");
    EXPECT_EQ(label->writes, 0);
}

// The list is declared before the scene, so it is destroyed after it, and the manager's pointer to
// the list stays valid until the manager is gone.
struct LocalizedTextFixture : ::testing::Test {
    LocalesList list = TwoLocales();
    Scene scene;
    LocalizationManager* manager = nullptr;

    void SetUp() override { manager = AddManager(scene, &list, SystemLanguage::English); }

    // A text object: a label, its wrapper and a LocalizedText with `key`.
    LocalizedText* AddText(const std::string& key, Label** label) {
        // The object is active, so components wake as they are added. The label goes first and the
        // wrapper second, so that the wrapper finds the label before LocalizedText has something
        // to show.
        SceneObject* object = scene.CreateObject("Text " + key);
        *label = object->AddComponent<Label>();
        object->AddComponent<TextWrapper>();
        return object->AddComponent<LocalizedText>(key);
    }
};

TEST_F(LocalizedTextFixture, ShowsItsKeyFromStartAndAtEveryLanguageChange) {
    Label* label = nullptr;
    LocalizedText* text = AddText("play", &label);
    EXPECT_EQ(label->writes, 0) << "the text is applied at start";
    // The first tick runs the start step, where the key is looked up and written for the first
    // time.
    scene.Tick(1.f / 60);
    EXPECT_EQ(label->shown, "Play");

    // The label changes inside SetLanguage itself, through OnLangChanged, with no tick in between.
    manager->SetLanguage(SystemLanguage::French);
    EXPECT_EQ(label->shown, "Jouer");

    text->ChangeKey("stage");
    // The text is shown raw: LocalizedText passes no arguments, so the placeholders stay visible.
    EXPECT_EQ(label->shown, "Étape {0}/{1}");
    // An empty key clears the label; it is not treated as a missing key, which would show hash
    // signs.
    text->ChangeKey("");
    EXPECT_EQ(label->shown, "");
    text->ChangeKey("nope");
    EXPECT_EQ(label->shown, "#nope#");
}

TEST_F(LocalizedTextFixture, StopsListeningWhenDestroyed) {
    Label* label = nullptr;
    LocalizedText* text = AddText("play", &label);
    scene.Tick(1.f / 60);
    // Only the difference in listeners matters, so the test does not depend on who else listens to
    // the manager.
    const size_t listeners = manager->OnLangChanged.ListenerCount();
    // Only the LocalizedText component is destroyed. Its wrapper and label live on, so a
    // subscription left behind would still turn "Play" into "Jouer" below.
    scene.Destroy(text);
    scene.FlushDestroyed();
    EXPECT_EQ(manager->OnLangChanged.ListenerCount(), listeners - 1);
    const int writes = label->writes;
    manager->SetLanguage(SystemLanguage::French);
    EXPECT_EQ(label->writes, writes);
    EXPECT_EQ(label->shown, "Play");
}

// LocalizedText reaches displays through a TextWrapper and not directly, so the label beside it
// stays untouched. Start, a key change and a language change must all cope with the wrapper being
// absent.
TEST_F(LocalizedTextFixture, WithoutAWrapperNothingIsShown) {
    SceneObject* object = scene.CreateObject("Bare");
    Label* label = object->AddComponent<Label>();
    LocalizedText* text = object->AddComponent<LocalizedText>("play");
    scene.Tick(1.f / 60);
    text->ChangeKey("stage");
    manager->SetLanguage(SystemLanguage::French);
    EXPECT_EQ(label->writes, 0);
}

TEST(LocalizationTypes, RegisteredTypesAreMadeByName) {
    Engine::ComponentRegistry components;
    RegisterLocalizationTypes(components);
    // The names are plain strings, as in the "type" fields of template data, so renaming a
    // registered type changes what such data must say.
    for (const char* name : {"LocalizationManager", "LocalizedText", "TextWrapper"})
        EXPECT_NE(components.Create(name), nullptr) << name;
}

} // namespace
