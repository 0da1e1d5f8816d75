/*
 * Checks the line of text that tells what an item's level brings, in English and in French. One
 * item is built by hand with four levels, and the locale files in the test data folder supply the
 * words. Each case makes its own scene with a localization manager set to the case's language,
 * then asks for the text of one level. The text function is not handed the manager, so the
 * manager's object is made active before the call.
 */
#include "ui/levelup/ItemEffectText.h"

#include "engine/scene/Scene.h"
#include "player/progress/ItemDef.h"
#include "support/TestData.h"
#include "toolkit/localization/LocaleDef.h"
#include "toolkit/localization/LocalizationManager.h"

#include <gtest/gtest.h>

namespace {

using namespace Wavecity;

StatUpgrade Upgrade(std::string type, float addAbs, float addPercent, float ratio = 0) {
    StatUpgrade u;
    u.type = std::move(type);
    u.addAbs = addAbs;
    u.addPercent = addPercent;
    u.ratioChange = ratio;
    return u;
}

TEST(ItemEffectText, TheCardSaysWhatTheNextLevelDoesInTheLanguageInUse) {
    const Toolkit::LocalesList locales =
        Toolkit::LocalesList::LoadFolder(TestSupport::DataDir() / "localization", "localization");
    // Level 0 has no upgrade and gives the joining text. An upgrade with both an absolute and a
    // percent part gives two entries, and a ratio of 0.25 reads as +25%.
    ItemDef item;
    item.SetLevels({ItemLevelDef{}, ItemLevelDef{{Upgrade("ShootDelay", 0, -10)}},
                    ItemLevelDef{{Upgrade("ProjectileCount", 1, 0), Upgrade("Damages", 0.5f, 20)}},
                    ItemLevelDef{{Upgrade("Scale", 0, 0, 0.25f)}}});
    struct Case {
        Toolkit::SystemLanguage language;
        int32_t level;
        const char* expected;
    } cases[] = {
        {Toolkit::SystemLanguage::English, 0, "Joins your kit"},
        {Toolkit::SystemLanguage::English, 1, "Time between shots -10%"},
        {Toolkit::SystemLanguage::English, 2, "Projectiles +1, Damage +0.5, Damage +20%"},
        {Toolkit::SystemLanguage::English, 3, "Size +25%"},
        // Levels past the list repeat the last one.
        {Toolkit::SystemLanguage::English, 9, "Size +25%"},
        {Toolkit::SystemLanguage::French, 0, "Rejoint votre équipement"},
        {Toolkit::SystemLanguage::French, 1, "Délai entre les tirs -10 %"},
        {Toolkit::SystemLanguage::French, 2, "Projectiles +1, Dégâts +0.5, Dégâts +20 %"},
    };
    for (const Case& c : cases) {
        Engine::Scene scene;
        // Created inactive, so that the device language is in place before the manager is switched
        // on.
        Engine::SceneObject* texts = scene.CreateObject("Localization", nullptr, false);
        texts->AddComponent<Toolkit::LocalizationManager>(&locales)->deviceLanguage = [&] {
            return c.language;
        };
        texts->SetActive(true);
        EXPECT_EQ(ItemLevelEffectText(item, c.level), c.expected) << "level " << c.level;
    }
    EXPECT_EQ(ItemLevelEffectText(ItemDef{}, 0), "") << "an item without levels says nothing";
}

} // namespace
