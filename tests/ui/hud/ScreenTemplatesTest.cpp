// The shipped screens: every piece their menus drive is bound, every text they name exists in every
// language, and the layouts turn into landscape without leaving a piece outside its panel.
#include "engine/assets/AssetDatabase.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "support/GameWorld.h"
#include "support/TestData.h"
#include "toolkit/localization/LocaleDef.h"
#include "ui/hud/HudTypes.h"
#include "ui/hud/UICoreGame.h"
#include "ui/levelup/LevelUpTypes.h"
#include "ui/levelup/UILevelUp.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using namespace Wavecity;

// Gives each test its own database and locale list, loaded from the real data folder, so a broken
// template or a missing translation fails here without running the game.
class ScreenTemplates : public ::testing::Test {
protected:
    // The game's types are registered before any test asks for a template, since Menu looks its
    // component up by type.
    void SetUp() override {
        GameTest::RegisterGameTypes(db);
        locales = Toolkit::LocalesList::LoadFolder(TestSupport::DataDir() / "localization", "localization");
    }
    // The reference points into the template held by db, so it is good for the length of the test.
    // A template without the menu throws, which gtest reports as a failure instead of a null
    // dereference.
    template <typename T>
    const T& Menu(const char* id) {
        const T* menu = db.GetTemplate(id).Root()->GetComponent<T>();
        if (!menu) throw std::runtime_error(std::string(id) + " has no menu");
        return *menu;
    }
    // Checked in one direction: each required name must be bound, while a layout may bind further
    // names.
    void ExpectBinds(const Engine::WidgetNode& layout, std::span<const std::string_view> required) {
        const std::vector<std::string> bound = Engine::BindingNames(layout);
        for (std::string_view name : required)
            EXPECT_THAT(bound, ::testing::Contains(std::string(name)));
    }
    // Checks each key against each language, so 3 keys and 2 languages make 6 checks, and a
    // failure names both.
    void ExpectTexts(const Engine::WidgetNode& layout) {
        for (const std::string& key : Engine::TextKeys(layout))
            for (const Toolkit::LocaleDef& locale : locales.locales)
                EXPECT_TRUE(locale.keys.contains(key)) << key << " in " << locale.languageCode;
    }
    Engine::AssetDatabase db{TestSupport::DataDir()};
    Toolkit::LocalesList locales;
};

TEST_F(ScreenTemplates, BindEverythingTheirMenusDriveAndNameOnlyTranslatedTexts) {
    const UICoreGame& game = Menu<UICoreGame>("ui/core_game");
    ExpectBinds(game.layout, UICoreGame::RequiredBindings());
    ExpectTexts(game.layout);
    EXPECT_TRUE(game.score && game.levelKill && game.level && game.progressionGauge &&
                game.progressionGaugeStage)
        << "the counters and gauges are the template's";

    const UILevelUp& panel = Menu<UILevelUp>("ui/levelup");
    ExpectBinds(panel.layout, UILevelUp::RequiredBindings());
    ExpectBinds(panel.cardLayout, UILevelUp::RequiredCardBindings());
    ExpectTexts(panel.layout);
    ExpectTexts(panel.cardLayout);
}

// Every widget that lies inside its parent's rectangle when upright stays inside it in a desktop
// window and on a wide phone (the pieces of a panel stay on the panel).
TEST_F(ScreenTemplates, KeepTheirPiecesInsideTheirPanelsInEveryWindowShape) {
    const Engine::WidgetNode& layout = Menu<UICoreGame>("ui/core_game").layout;
    struct Window {
        int width, height;
    };
    // The width to height ratios are about 0.56, 1.71, 1.78 and 2.22: one upright window and three
    // landscape ones.
    for (const Window& w : {Window{540, 960}, Window{1200, 700}, Window{1920, 1080}, Window{2400, 1080}}) {
        SCOPED_TRACE(std::to_string(w.width) + "x" + std::to_string(w.height));
        Engine::Canvas canvas;
        canvas.SetScreenSize(w.width, w.height);
        const Engine::WidgetBindings bound = Engine::BuildWidgets(layout, canvas.Root());
        // Bounds are read only after this call, which places the widgets for the chosen screen
        // size.
        canvas.Layout();
        // Taken from the canvas and not from the window's pixels, so that it is in the same units
        // as the widgets' bounds.
        const Engine::Rect screen{{0, 0}, canvas.Size()};
        Engine::Widget* top = canvas.Find("CoreGame/Top");
        ASSERT_NE(top, nullptr);
        const Engine::Rect panel = top->WorldBounds();
        // For upright rectangles, having both the min and max corners inside means the whole piece
        // is inside.
        EXPECT_TRUE(screen.Contains(panel.min) && screen.Contains(panel.max)) << "the top panel is on screen";
        for (const char* piece : {"level", "progressionGauge", "stageProgression", "progressionGaugeStage",
                                  "progressionKillCount", "score", "healthBar"}) {
            const Engine::Rect r = bound.Find(piece)->WorldBounds();
            EXPECT_TRUE(panel.Contains(r.min) && panel.Contains(r.max))
                << piece << " lies outside the top panel";
        }
        const Engine::Rect special = bound.Find("specialAttack")->WorldBounds();
        EXPECT_TRUE(screen.Contains(special.min) && screen.Contains(special.max))
            << "the special attack button";
        const Engine::Rect buffs = bound.Find("buffsList")->WorldBounds();
        // Here y grows upwards, so the list's top edge must not pass the panel's bottom edge: with
        // the panel's bottom at 800, a list reaching 790 or 800 passes and 810 fails.
        EXPECT_LE(buffs.max.y, panel.min.y) << "the buffs start under the top panel";
    }
}

} // namespace
