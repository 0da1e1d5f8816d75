// The level-up panel answers keys and the gamepad as it answers taps: the number keys choose a
// card, the arrows or the D-pad move between cards and Enter or A choose the one pointed at; no key
// answers while the slots spin; the prompts name the keys of the device in use.
#include "support/HudWorld.h"

#include "engine/ui/ButtonWidget.h"
#include "engine/ui/TextWidget.h"
#include "player/progress/ItemHandler.h"
#include "player/progress/ItemsController.h"
#include "ui/levelup/UILevelUp.h"
#include "ui/levelup/UILevelUpItemSlot.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using namespace Wavecity;
using Engine::GamepadButton;
using Engine::Key;
using HudTest::HudWorld;

// Wins exactly the XP the current level asks for, which leaves one reward pending, then waits for
// the panel. The slots can still be spinning on return, so a test that wants to choose must also
// wait for SlotsStopped.
void OpenPanel(HudWorld& h) {
    h.w.StartRun();
    h.Frames(3);
    h.w.Levels().WinXp(h.w.Levels().CurrentLevelMaxXp);
    ASSERT_TRUE(h.FramesUntil([&] { return h.w.panel->IsShowing(); }, 120));
}

// The level the character holds `item` at, -1 when it does not.
int LevelOf(HudWorld& h, const ItemDef* item) {
    // A null item gives -1 like an item not held. A first pick then goes from -1 to 0, so the same
    // "before + 1" check serves new and owned items.
    const ItemHandler* owned = item ? h.w.Hero().Items()->GetItemHandler(*item) : nullptr;
    return owned ? owned->Level : -1;
}

// Choosing closes the panel and spends the reward, so each case plays in a world of its own. The
// proof is in the character's items: the item on the expected card must gain exactly one level.
TEST(LevelUpKeys, EachWayOfChoosingTakesTheCardItPointsAt) {
    struct Case {
        const char* name;
        std::function<void(HudWorld&)> choose;
        size_t card;
    };
    // The selection starts on card 0, which is why Enter alone takes the first card. Number keys
    // name their card directly, whatever the selection.
    const Case cases[] = {
        {"key 1", [](HudWorld& h) { h.Press(Key::Num1); }, 0},
        {"key 3", [](HudWorld& h) { h.Press(Key::Num3); }, 2},
        {"Enter on the first", [](HudWorld& h) { h.Press(Key::Enter); }, 0},
        {"right, Enter",
         [](HudWorld& h) {
             h.Press(Key::Right);
             h.Press(Key::Enter);
         },
         1},
        {"right past the end, Space",
         [](HudWorld& h) {
             for (int i = 0; i < 5; ++i)
                 h.Press(Key::Right);
             h.Press(Key::Space);
         },
         2},
        {"D-pad right twice, left, A",
         [](HudWorld& h) {
             // The selection goes 0, 1, 2 and back to 1, so A must take the middle card.
             h.Press(GamepadButton::DPadRight);
             h.Press(GamepadButton::DPadRight);
             h.Press(GamepadButton::DPadLeft);
             h.Press(GamepadButton::A);
         },
         1},
        {"D-pad down, A",
         [](HudWorld& h) {
             // Down moves to the next card just as right does, from 0 to 1.
             h.Press(GamepadButton::DPadDown);
             h.Press(GamepadButton::A);
         },
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HudWorld h;
        OpenPanel(h);
        // Keys are ignored during the spin, so a press made before this point would choose
        // nothing.
        ASSERT_TRUE(h.FramesUntil([&] { return h.w.panel->SlotsStopped(); }, 600));
        ASSERT_EQ(h.w.panel->slots.size(), 3u);
        // Card and level are both read before the press, while the panel still offers them;
        // afterwards only the item's level can tell which card was taken.
        const ItemDef* pointed = h.w.Slot(c.card)->GetItemDef();
        const int before = LevelOf(h, pointed);
        c.choose(h);
        EXPECT_FALSE(h.w.panel->IsShowing());
        EXPECT_EQ(LevelOf(h, pointed), before + 1) << "the card pointed at is the one taken";
        EXPECT_EQ(h.w.core->GetLevelRewardsPending(), 0);
    }
}

// Presses every kind of choosing key during the spin, then checks that the panel, the selection
// and the pending reward are untouched.
TEST(LevelUpKeys, NoKeyAnswersWhileTheSlotsSpin) {
    HudWorld h;
    OpenPanel(h);
    // Checked before and after the presses: if the reels stopped in between, a key could rightly
    // choose and the test would prove nothing.
    ASSERT_FALSE(h.w.panel->SlotsStopped());
    for (Key k : {Key::Num1, Key::Num2, Key::Enter, Key::Right})
        h.Press(k);
    h.Press(GamepadButton::A);
    ASSERT_FALSE(h.w.panel->SlotsStopped()) << "the spin outlasted the presses";
    EXPECT_TRUE(h.w.panel->IsShowing());
    EXPECT_EQ(h.w.panel->selected, 0) << "the arrow moved nothing either";
    EXPECT_EQ(h.w.core->GetLevelRewardsPending(), 1);
    // Once the reels stop, the same key chooses.
    ASSERT_TRUE(h.FramesUntil([&] { return h.w.panel->SlotsStopped(); }, 600));
    h.Press(Key::Num2);
    EXPECT_FALSE(h.w.panel->IsShowing());
}

// The prompts follow the last device that gave input. Each case therefore sends one input that
// chooses nothing, so the panel is still open when its prompts are read.
TEST(LevelUpKeys, PromptsNameTheKeysOfTheDeviceInUse) {
    struct Case {
        const char* name;
        std::function<void(HudWorld&)> use;
        std::vector<std::string> cardKeys; // one per card; "" for none shown
        bool panelPrompt;
        bool focusShown;
    };
    // A keyboard has a number key for each card, while the gamepad's A takes only the card pointed
    // at, so it is shown on the first card alone. The mouse needs neither prompts nor focus.
    const Case cases[] = {
        {"keyboard", [](HudWorld& h) { h.Press(Key::LeftShift); }, {"1", "2", "3"}, true, true},
        {"gamepad", [](HudWorld& h) { h.Press(GamepadButton::X); }, {"A", "", ""}, true, true},
        {"mouse",
         [](HudWorld& h) {
             // Press and release get a frame each, so the interface sees both, at a point where
             // the click takes no card.
             h.input.PointerDown(Engine::kMousePointerId, {5, 5});
             h.Frame();
             h.input.PointerUp(Engine::kMousePointerId, {5, 5});
             h.Frame();
         },
         {"", "", ""},
         false,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HudWorld h;
        OpenPanel(h);
        ASSERT_TRUE(h.FramesUntil([&] { return h.w.panel->SlotsStopped(); }, 600));
        c.use(h);
        ASSERT_TRUE(h.w.panel->IsShowing());
        for (size_t i = 0; i < c.cardKeys.size(); ++i) {
            SCOPED_TRACE(i);
            const auto* key =
                h.canvas.FindAs<Engine::TextWidget>("Hud/LevelUp/Cards/Card" + std::to_string(i) + "/Key");
            ASSERT_NE(key, nullptr);
            // A hidden key label counts as empty, whatever text it still holds.
            EXPECT_EQ(key->active ? key->Text() : std::string(), c.cardKeys[i]);
            const auto* card =
                h.canvas.FindAs<Engine::ButtonWidget>("Hud/LevelUp/Cards/Card" + std::to_string(i));
            ASSERT_NE(card, nullptr);
            // No arrow was pressed, so the focus can only be on card 0.
            EXPECT_EQ(card->focused, c.focusShown && i == 0);
        }
        const auto* prompt = h.canvas.FindAs<Engine::TextWidget>("Hud/LevelUp/Prompt");
        ASSERT_NE(prompt, nullptr);
        EXPECT_EQ(!prompt->Text().empty(), c.panelPrompt) << prompt->Text();
        EXPECT_EQ(prompt->Text().find('#'), std::string::npos) << "a missing text: " << prompt->Text();
    }
}

} // namespace
