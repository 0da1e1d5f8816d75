// The shipped screens between and around runs, as a player sees them on an upright phone and in a
// wide window: every piece their code drives is bound, every text they name exists in every
// language, every button lies on the screen apart from the others, and the victory's vehicle never
// covers the title.
#include "engine/assets/AssetDatabase.h"
#include "engine/ui/ButtonWidget.h"
#include "engine/ui/Canvas.h"
#include "meta/MetaTypes.h"
#include "support/GameWorld.h"
#include "support/TestData.h"
#include "toolkit/localization/LocaleDef.h"
#include "ui/hud/HudTypes.h"
#include "ui/screens/UIGameOver.h"
#include "ui/screens/UIItemChest.h"
#include "ui/screens/UILeaderboard.h"
#include "ui/screens/UIMainMenu.h"
#include "ui/screens/UIMainNavBar.h"
#include "ui/screens/UIVictory.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace Wavecity;

// The comparisons are strict, so rectangles that merely share an edge do not overlap: with x
// ranges 0 to 10 and 10 to 20, the test 10 < 10 fails and the answer is false. Buttons may
// therefore touch.
bool Overlap(const Engine::Rect& a, const Engine::Rect& b) {
    return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}

// One screen's template id with the states it has to be laid out in. Each inner list names
// bindings to hide together, so the victory is checked twice, once without each of its continue
// pieces.
struct Screen {
    const char* id;
    // The pieces the code shows one at a time: each state switches these off (none: all on).
    std::vector<std::vector<std::string_view>> states;
};

class ScreenLayouts : public ::testing::Test {
protected:
    void SetUp() override {
        GameTest::RegisterGameTypes(db);
        locales = Toolkit::LocalesList::LoadFolder(TestSupport::DataDir() / "localization", "localization");
    }
    // Throws instead of returning null, so that a template that lost its screen component fails
    // with its id in the message. The reference points into a template obtained from db and must
    // not be kept beyond the fixture.
    const UIMenu& Menu(const char* id) {
        const UIMenu* menu = db.GetTemplate(id).Root()->GetComponent<UIMenu>();
        if (!menu) throw std::runtime_error(std::string(id) + " has no screen");
        return *menu;
    }
    Engine::AssetDatabase db{TestSupport::DataDir()};
    Toolkit::LocalesList locales;
};

// The inner braces matter: {{}} is one state that hides nothing, while an empty outer list would
// have no states at all and the button test would skip that screen without a word.
const Screen kScreens[] = {
    {"ui/victory", {{"continueNoCoins"}, {"continueCoins"}}},
    {"ui/game_over", {{"retry"}, {"respawnCont"}}},
    {"ui/item_chest", {{}}},
    {"ui/main_menu", {{"locked"}, {"start"}}},
    {"ui/leaderboard", {{}}},
    {"ui/nav_bar", {{}}},
};

TEST_F(ScreenLayouts, BindEverythingTheirCodeDrivesAndNameOnlyTranslatedTexts) {
    for (const Screen& s : kScreens) {
        SCOPED_TRACE(s.id);
        const UIMenu& menu = Menu(s.id);
        // Names are gathered from the layout description itself, without building widgets, so this
        // test needs no canvas or window size.
        const std::vector<std::string> bound = Engine::BindingNames(menu.layout);
        for (std::string_view name : menu.RequiredBindings())
            EXPECT_THAT(bound, ::testing::Contains(std::string(name)));
        std::vector<std::string> keys = Engine::TextKeys(menu.layout);
        // The leaderboard's rows are separate prefabs and not part of menu.layout, so their texts
        // and bindings have to be gathered here or they would go unchecked. The cast gives null
        // for the other screens, which skip this block.
        if (const auto* board = dynamic_cast<const UILeaderboard*>(&menu)) {
            for (const auto& k : Engine::TextKeys(board->slotPrefab))
                keys.push_back(k);
            // Both row prefabs are held to the same four names, the ordinary one and the player's
            // own.
            for (const char* name : {"rank", "name", "score", "icon"}) {
                EXPECT_THAT(Engine::BindingNames(board->slotPrefab), ::testing::Contains(std::string(name)));
                EXPECT_THAT(Engine::BindingNames(board->playerSlotPrefab),
                            ::testing::Contains(std::string(name)));
            }
        }
        // Each key is looked up in each language, and a failure prints the key and the language
        // code, so one run lists all the gaps.
        for (const std::string& key : keys)
            for (const Toolkit::LocaleDef& locale : locales.locales)
                EXPECT_TRUE(locale.keys.contains(key)) << key << " in " << locale.languageCode;
    }
    // The texts the screens' code asks for.
    for (const char* key :
         {"main_menu_world", "main_menu_best_score", "main_menu_world_name_0", "main_menu_world_name_3",
          "leaderboard_summary", "leaderboard_unknown_name", "item_chest_new", "item_chest_level"})
        for (const Toolkit::LocaleDef& locale : locales.locales)
            EXPECT_TRUE(locale.keys.contains(key)) << key << " in " << locale.languageCode;
}

TEST_F(ScreenLayouts, ButtonsStayOnScreenApartFromEachOtherInPortraitAndLandscape) {
    // Two upright windows of 9:16 and two wide ones of 16:9. Within each pair only the size
    // differs, by 2 and by 1.5, which shows up pieces that fit at one scale but not at another.
    const std::pair<int, int> windows[] = {{540, 960}, {1080, 1920}, {1280, 720}, {1920, 1080}};
    for (const auto& [width, height] : windows) {
        for (const Screen& s : kScreens) {
            for (const auto& off : s.states) {
                SCOPED_TRACE(testing::Message() << s.id << " in " << width << "x" << height << " state "
                                                << testing::PrintToString(off));
                // A fresh canvas for each state, so that pieces hidden or laid out for the
                // previous one cannot carry over.
                Engine::Canvas canvas;
                canvas.SetScreenSize(width, height);
                const Engine::WidgetBindings b = Engine::BuildWidgets(Menu(s.id).layout, canvas.Root());
                // Hiding comes before Layout, so the bounds read below belong to this state. A
                // name the layout does not bind is skipped here; the binding test is the one that
                // checks names.
                for (std::string_view name : off)
                    if (Engine::Widget* w = b.Find(name)) w->active = false;
                canvas.Layout();
                const Engine::Rect screen = canvas.Root().WorldBounds();
                std::vector<const Engine::ButtonWidget*> buttons;
                // A std::function because the lambda calls itself by name. An inactive widget ends
                // the walk for its whole branch, so a button under a hidden parent is not compared
                // with the one that takes its place.
                std::function<void(const Engine::Widget&)> walk = [&](const Engine::Widget& w) {
                    if (!w.ActiveInHierarchy()) return;
                    if (const auto* button = dynamic_cast<const Engine::ButtonWidget*>(&w))
                        buttons.push_back(button);
                    for (size_t i = 0; i < w.ChildCount(); ++i)
                        walk(w.Child(i));
                };
                walk(*b.root);
                for (size_t i = 0; i < buttons.size(); ++i) {
                    const Engine::Rect r = buttons[i]->WorldBounds();
                    // For an upright rectangle the two opposite corners are enough: if both lie
                    // inside the screen, so does all the rest.
                    EXPECT_TRUE(screen.Contains(r.min) && screen.Contains(r.max))
                        << buttons[i]->Path() << " leaves the screen";
                    // Starting at i + 1 compares each pair once and no button with itself; three
                    // buttons give the pairs 0-1, 0-2 and 1-2.
                    for (size_t j = i + 1; j < buttons.size(); ++j)
                        EXPECT_FALSE(Overlap(r, buttons[j]->WorldBounds()))
                            << buttons[i]->Path() << " covers " << buttons[j]->Path();
                }
                // The victory's vehicle covers none of the screen's pieces: the title, the figures, the
                // gauge.
                if (std::string_view(s.id) == "ui/victory") {
                    const Engine::Widget* vehicle = b.Find("vehicle");
                    // Looks at the root's direct children alone, taking each one's own bounds for
                    // its group. The vehicle would overlap itself, so it is skipped, and so is the
                    // piece named Dim; hidden pieces cannot be covered.
                    for (size_t i = 0; i < b.root->ChildCount(); ++i) {
                        const Engine::Widget& piece = b.root->Child(i);
                        if (&piece == vehicle || piece.Name() == "Dim" || !piece.ActiveInHierarchy())
                            continue;
                        EXPECT_FALSE(Overlap(vehicle->WorldBounds(), piece.WorldBounds()))
                            << "the vehicle covers " << piece.Path();
                    }
                }
            }
        }
    }
}

} // namespace
