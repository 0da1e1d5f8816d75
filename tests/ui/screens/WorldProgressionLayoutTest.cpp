// The main menu's progression bar with its reward marks, and the world-reward pop-up, as a player
// sees them on an upright phone and in a wide window: the bar and every mark lie on the screen and
// clear of the menu's buttons and of the meta items' rows, and the pop-up's button lies on the screen
// clear of the reward it confirms.
#include "engine/assets/AssetDatabase.h"
#include "engine/ui/ButtonWidget.h"
#include "engine/ui/Canvas.h"
#include "support/GameWorld.h"
#include "support/TestData.h"
#include "toolkit/localization/LocaleDef.h"
#include "ui/chestroom/RewardScreens.h"
#include "ui/screens/UIMainMenu.h"
#include "ui/screens/UIWorldRewardPopup.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace Wavecity;

// Strict comparisons again: pieces whose edges just meet, such as a mark ending at y 100 and a
// button starting there, count as clear of each other.
bool Overlap(const Engine::Rect& a, const Engine::Rect& b) {
    return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}

// Testing the lowest and the highest corner is enough, since the rectangles are not rotated.
bool Inside(const Engine::Rect& outer, const Engine::Rect& r) {
    return outer.Contains(r.min) && outer.Contains(r.max);
}

class WorldProgressionLayout : public ::testing::Test {
protected:
    void SetUp() override {
        GameTest::RegisterGameTypes(db);
        locales = Toolkit::LocalesList::LoadFolder(TestSupport::DataDir() / "localization", "localization");
    }
    // Dereferences the component without a check, so the template has to carry a UIMainMenu; the
    // same goes for Popup and its own type.
    const UIMainMenu& Menu() { return *db.GetTemplate("ui/main_menu").Root()->GetComponent<UIMainMenu>(); }
    const UIWorldRewardPopup& Popup() {
        return *db.GetTemplate(kWorldRewardPopupTemplate).Root()->GetComponent<UIWorldRewardPopup>();
    }
    // Collects all failures instead of stopping at the first, naming the key and the language code
    // of each gap.
    void ExpectTranslated(std::vector<std::string> keys) {
        for (const std::string& key : keys)
            for (const Toolkit::LocaleDef& locale : locales.locales)
                EXPECT_TRUE(locale.keys.contains(key)) << key << " in " << locale.languageCode;
    }
    Engine::AssetDatabase db{TestSupport::DataDir()};
    Toolkit::LocalesList locales;
};

// Shared by both layout tests below: two upright 9:16 windows and two wide 16:9 ones, each shape
// in two sizes.
const std::pair<int, int> kWindows[] = {{540, 960}, {1080, 1920}, {1280, 720}, {1920, 1080}};

TEST_F(WorldProgressionLayout, TheMarksAndThePopupBindWhatTheirCodeDrivesInEveryLanguage) {
    // The reward slot is a layout of its own that is built once per mark, so its bindings are
    // checked apart from the menu's.
    for (const char* name : {"thumb", "title", "done"})
        EXPECT_THAT(Engine::BindingNames(Menu().rewardSlot), ::testing::Contains(std::string(name)));
    std::vector<std::string> keys = Engine::TextKeys(Menu().rewardSlot);
    for (const std::string& k : Engine::TextKeys(Popup().layout))
        keys.push_back(k);
    // These keys are added by hand because they are checked whether or not a layout mentions them;
    // a text key newly used from code has to be added here to be covered.
    for (const char* k : {"world_complete_counter", "new_item", "new_weapon_chance", "new_skin_title",
                          "new_skin_available", "shop_locked_world"})
        keys.push_back(k);
    ExpectTranslated(keys);
    const std::vector<std::string> bound = Engine::BindingNames(Popup().layout);
    // RequiredBindings is called on the class here, without a pop-up object, so the list is the
    // same for any instance.
    for (std::string_view name : UIWorldRewardPopup::RequiredBindings())
        EXPECT_THAT(bound, ::testing::Contains(std::string(name)));
}

TEST_F(WorldProgressionLayout, TheBarAndItsMarksStayOnScreenClearOfTheMenusPieces) {
    for (const auto& [width, height] : kWindows) {
        SCOPED_TRACE(testing::Message() << width << "x" << height);
        Engine::Canvas canvas;
        canvas.SetScreenSize(width, height);
        const Engine::WidgetBindings b = Engine::BuildWidgets(Menu().layout, canvas.Root());
        // Marks at the ends and between, as the menu places them.
        Engine::Widget* rewards = b.Find("progressionRewards");
        ASSERT_NE(rewards, nullptr);
        std::vector<Engine::Widget*> marks;
        for (float ratio : {0.01f, 0.25f, 0.5f, 0.75f, 1.0f}) {
            // The marks are built as children of the rewards widget, so their anchors are
            // fractions of its size and they move with the bar in each window.
            Engine::Widget* mark = Engine::BuildWidgets(Menu().rewardSlot, *rewards).root;
            // Equal left and right anchors pin the mark to one point of the bar: on a bar 400
            // wide, ratio 0.25 puts it 100 from the left edge. The ratios 0.01 and 1 are the ones
            // that push a mark's half width past the ends. This has to happen before Layout, which
            // turns anchors into bounds.
            mark->anchorMin.x = mark->anchorMax.x = ratio;
            marks.push_back(mark);
        }
        canvas.Layout();
        const Engine::Rect screen = canvas.Root().WorldBounds();
        // The pointers from Find go into the lists unchecked; the assertions in the loops below
        // catch a missing piece before it is used.
        std::vector<const Engine::Widget*> bar{b.Find("progression"), b.Find("progressionGauge")};
        bar.insert(bar.end(), marks.begin(), marks.end());
        // What shows beside the bar on an unlocked world (the locked text and the world-complete
        // sign show without it, or over everything for a moment).
        std::vector<const Engine::Widget*> others{b.Find("metaItems"), b.Find("cityNotif"),
                                                  b.Find("bestScore")};
        // Unlike a walk over visible widgets, this one does not ask whether a button is active, so
        // the bar has to stay clear of buttons that are switched off as well. The marks hang in
        // the same tree: a button placed inside a reward slot would be compared with its own mark
        // and fail.
        std::function<void(const Engine::Widget&)> walk = [&](const Engine::Widget& w) {
            if (dynamic_cast<const Engine::ButtonWidget*>(&w)) others.push_back(&w);
            for (size_t i = 0; i < w.ChildCount(); ++i)
                walk(w.Child(i));
        };
        walk(*b.root);
        for (const Engine::Widget* piece : bar) {
            // A fatal assertion in the test body leaves the whole test, so after a missing piece
            // the remaining windows are not tried.
            ASSERT_NE(piece, nullptr);
            EXPECT_TRUE(Inside(screen, piece->WorldBounds())) << piece->Path() << " leaves the screen";
            for (const Engine::Widget* other : others) {
                ASSERT_NE(other, nullptr);
                EXPECT_FALSE(Overlap(piece->WorldBounds(), other->WorldBounds()))
                    << piece->Path() << " covers " << other->Path();
            }
        }
    }
}

TEST_F(WorldProgressionLayout, ThePopupsButtonStaysOnScreenClearOfTheReward) {
    for (const auto& [width, height] : kWindows) {
        SCOPED_TRACE(testing::Message() << width << "x" << height);
        Engine::Canvas canvas;
        canvas.SetScreenSize(width, height);
        const Engine::WidgetBindings b = Engine::BuildWidgets(Popup().layout, canvas.Root());
        canvas.Layout();
        const Engine::Rect screen = canvas.Root().WorldBounds();
        const Engine::Widget* confirm = b.Find("confirm");
        ASSERT_NE(confirm, nullptr);
        // The button's parent serves as the panel. The check goes in two steps: the panel lies
        // inside the screen and each piece inside the panel, hence each piece inside the screen.
        // Moving the button under another parent changes what the pieces are measured against.
        const Engine::Rect panel = confirm->Parent()->WorldBounds();
        EXPECT_TRUE(Inside(screen, panel));
        for (const char* name : {"header", "thumb", "title", "message", "confirm"}) {
            const Engine::Widget* piece = b.Find(name);
            ASSERT_NE(piece, nullptr) << name;
            EXPECT_TRUE(Inside(panel, piece->WorldBounds())) << name << " leaves the panel";
            // The button is in the list for the panel check but has to be left out here, as it
            // would overlap itself.
            if (piece == confirm) continue;
            EXPECT_FALSE(Overlap(piece->WorldBounds(), confirm->WorldBounds()))
                << "the button covers " << name;
        }
    }
}

} // namespace
