/*
 * Exercises hit testing, presses, clicks, toggles and the draw pass on a canvas built by each
 * test, with no window. Touches take a fixed path: they are put into the input state, BeginFrame
 * starts a frame with them, and ProcessPointer lets the canvas act on that frame. Widgets are
 * added under the canvas root, and their order there decides which is on top. Most checks look at
 * the events the widgets raised and at which widget the canvas holds as pressed.
 */
#include "engine/input/InputState.h"
#include "engine/render/Font.h"
#include "engine/ui/ButtonWidget.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/TextWidget.h"

#include <gtest/gtest.h>

namespace {

using namespace Engine;

// A 1000 x 1000 canvas on a 1000 x 1000 screen: canvas units are pixels.
class PointerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Canvas and input each keep their own screen size, so both are set; with equal sizes a
        // widget's centre can be used directly as a touch position.
        canvas.referenceResolution = {1000, 1000};
        canvas.SetScreenSize(1000, 1000);
        input.SetScreenSize(1000, 1000);
    }
    ImageWidget& Box(Widget& parent, const char* name, Vector2 centre, Vector2 size) {
        auto& w = parent.Add<ImageWidget>(name);
        // Anchored at the parent's corner with the pivot in the middle, so a 600 box centred on
        // 500 covers 200 to 800.
        w.Place({0, 0}, size, centre, Vector2{0.5f, 0.5f});
        return w;
    }
    std::vector<std::string> HitNames(Vector2 p) {
        std::vector<Widget*> hits;
        canvas.HitTest(p, hits);
        std::vector<std::string> names;
        for (Widget* w : hits)
            names.push_back(w->Name());
        return names;
    }
    void Tap(Vector2 down, Vector2 up) {
        input.PointerDown(0, down);
        // Down and up go into separate frames, so the canvas sees the press before the release.
        input.BeginFrame();
        canvas.ProcessPointer(input);
        input.PointerMove(0, up);
        input.PointerUp(0, up);
        input.BeginFrame();
        canvas.ProcessPointer(input);
        // A last frame without new events would expose a release or click that is delivered twice.
        input.BeginFrame();
        canvas.ProcessPointer(input);
    }
    Canvas canvas;
    InputState input;
};

TEST_F(PointerTest, HitsComeTopmostFirstAndGroupsCanLetTouchesThrough) {
    Box(canvas.Root(), "Back", {500, 500}, {600, 600});
    auto& panel = canvas.Root().Add<Widget>("Panel"); // a group, not hit itself
    panel.Stretch();
    Box(panel, "Card", {500, 500}, {200, 200});
    auto& label = panel.Add<TextWidget>("Label", "hello");
    label.Place({0, 0}, {100, 40}, {500, 500}, Vector2{0.5f, 0.5f});
    Box(canvas.Root(), "Far", {100, 100}, {50, 50});

    EXPECT_EQ(HitNames({500, 500}), (std::vector<std::string>{"Label", "Card", "Back"}));
    // Inside Back (200 to 800) but outside Card (400 to 600). The stretched panel covers this
    // point too, yet is not listed, because a plain group is no target itself.
    EXPECT_EQ(HitNames({300, 300}), (std::vector<std::string>{"Back"}));
    EXPECT_TRUE(HitNames({900, 900}).empty());

    panel.blocksRaycasts = false; // everything under it lets touches pass
    EXPECT_EQ(HitNames({500, 500}), (std::vector<std::string>{"Back"}));
    panel.blocksRaycasts = true;
    // Unlike the group's flag, this one takes out just the label; Card beside it is still hit.
    label.raycastTarget = false;
    EXPECT_EQ(HitNames({500, 500}), (std::vector<std::string>{"Card", "Back"}));
    panel.active = false;
    EXPECT_EQ(HitNames({500, 500}), (std::vector<std::string>{"Back"}));
    panel.active = true;
    panel.alpha = 0; // invisible, but still there for touches, like an invisible touch area
    // Card and Back; the label is still switched off as a target from above.
    EXPECT_EQ(HitNames({500, 500}).size(), 2u);
    // Drawing order decides: moving the back box last puts it on top.
    canvas.Find("Back")->SetAsLastSibling();
    EXPECT_EQ(HitNames({500, 500}).front(), "Back");
}

TEST_F(PointerTest, AButtonPressesReleasesAndClicksWhenReleasedOverIt) {
    auto& button = canvas.Root().Add<ButtonWidget>("Play");
    button.Place({0, 0}, {200, 100}, {500, 500}, Vector2{0.5f, 0.5f});
    auto& label = button.Add<TextWidget>("Label", "PLAY"); // a tap on the label presses the button
    label.Stretch();
    std::vector<std::string> events;
    button.onPress.Add([&] { events.push_back("press"); });
    button.onRelease.Add([&] { events.push_back("release"); });
    button.onClick.Add([&] { events.push_back("click"); });

    input.PointerDown(0, {500, 500});
    input.BeginFrame();
    canvas.ProcessPointer(input);
    EXPECT_TRUE(button.IsPressed());
    // The label lies on top, but the press belongs to the button that contains it.
    EXPECT_EQ(canvas.Pressed(), &button);
    // The finger moved, but the button spans 400 to 600 by 450 to 550, so this is still over it
    // and counts as a click.
    input.PointerUp(0, {520, 510});
    input.BeginFrame();
    canvas.ProcessPointer(input);
    EXPECT_EQ(events, (std::vector<std::string>{"press", "release", "click"}));
    EXPECT_FALSE(button.IsPressed());

    events.clear();
    Tap({500, 500}, {900, 900}); // slid off before lifting
    // The release is reported even off the button, so a pressed look can be undone; only the click
    // is dropped.
    EXPECT_EQ(events, (std::vector<std::string>{"press", "release"}));

    events.clear();
    Tap({100, 100}, {500, 500}); // went down elsewhere, lifted over the button
    EXPECT_TRUE(events.empty());
}

TEST_F(PointerTest, NonInteractableGroupsAndCancelledTouchesDoNotClick) {
    auto& menu = canvas.Root().Add<Widget>("Menu");
    menu.Stretch();
    auto& button = menu.Add<ButtonWidget>("Ok");
    button.Place({0, 0}, {200, 100}, {500, 500}, Vector2{0.5f, 0.5f});
    int clicks = 0, presses = 0;
    button.onClick.Add([&] { ++clicks; });
    button.onPress.Add([&] { ++presses; });
    // Set on the group, not on the button, which must follow its parent.
    menu.interactable = false;
    Tap({500, 500}, {500, 500});
    EXPECT_EQ(presses, 0);
    // A disabled button still takes the touch: nothing under it is pressed either.
    auto& under = canvas.Root().Add<ButtonWidget>("Under");
    under.Place({0, 0}, {400, 400}, {500, 500}, Vector2{0.5f, 0.5f});
    under.SetAsLastSibling();
    // Puts the disabled button back above the larger one, so the tap reaches it first.
    menu.SetAsLastSibling();
    int underPresses = 0;
    under.onPress.Add([&] { ++underPresses; });
    Tap({500, 500}, {500, 500});
    EXPECT_EQ(underPresses, 0);

    menu.interactable = true;
    input.PointerDown(0, {500, 500});
    input.BeginFrame();
    canvas.ProcessPointer(input);
    // The press has already been delivered; cancelling must end it without a click and leave
    // nothing held as pressed.
    input.CancelAllPointers();
    input.BeginFrame();
    canvas.ProcessPointer(input);
    EXPECT_EQ(presses, 1);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(canvas.Pressed(), nullptr);
}

TEST_F(PointerTest, AButtonDestroyedByItsOwnReleaseIsNotClicked) {
    auto& button = canvas.Root().Add<ButtonWidget>("Close");
    button.Place({0, 0}, {200, 100}, {500, 500}, Vector2{0.5f, 0.5f});
    bool clicked = false;
    button.onClick.Add([&] { clicked = true; });
    // Release comes before click, so the button is gone when its click would be due. The canvas
    // must notice this and not use the old pointer.
    button.onRelease.Add([&] { canvas.Root().RemoveChild(button); });
    Tap({500, 500}, {500, 500});
    EXPECT_FALSE(clicked);
    // Looked up by name, since the reference to the button must not be used after its removal.
    EXPECT_EQ(canvas.Find("Close"), nullptr);
    EXPECT_EQ(canvas.Pressed(), nullptr);
}

TEST_F(PointerTest, TogglesFlipOnClickAndShowTheirCheckmark) {
    auto& toggle = canvas.Root().Add<ToggleWidget>("Sound");
    toggle.Place({0, 0}, {100, 100}, {500, 500}, Vector2{0.5f, 0.5f});
    // The toggle is never handed this image, yet switches it on and off, so it finds the mark
    // among its children.
    auto& mark = toggle.Add<ImageWidget>("Checkmark");
    mark.Stretch(10);
    // Starts from a known off state, so the first tap must turn it on.
    toggle.SetIsOn(false, false);
    std::vector<bool> changes;
    toggle.onValueChanged.Add([&](bool on) { changes.push_back(on); });
    Tap({500, 500}, {500, 500});
    EXPECT_TRUE(toggle.IsOn());
    EXPECT_TRUE(mark.active);
    Tap({510, 490}, {510, 490});
    EXPECT_FALSE(toggle.IsOn());
    EXPECT_FALSE(mark.active);
    EXPECT_EQ(changes, (std::vector<bool>{true, false}));
    toggle.SetIsOn(false); // no change, no event
    EXPECT_EQ(changes.size(), 2u);
}

TEST_F(PointerTest, TheDrawPassEmitsQuadsInPixelsWithGroupAlpha) {
    // Half the reference size gives a scale of 0.5: the bar's left edge goes from 100 to 50, its
    // right edge from 500 to 250, and its top from 140 to 70.
    canvas.SetScreenSize(500, 500); // half-size screen: everything halves
    auto& group = canvas.Root().Add<Widget>("Group");
    group.Stretch();
    group.alpha = 0.5f;
    auto& bar = group.Add<ImageWidget>("Bar");
    bar.Place({0, 0}, {400, 40}, {100, 100}, Vector2{0, 0});
    bar.color = Color{1, 0, 0, 1};
    bar.fillMethod = FillMethod::Horizontal;
    // Deliberately above the range; the quad must carry 1.
    bar.fillAmount = 1.5f;
    auto& hidden = group.Add<ImageWidget>("Hidden");
    hidden.active = false;
    auto& coin = group.Add<TextWidget>("Coins", "<sprite=coin>7");
    coin.Place({0, 0}, {200, 60}, {500, 500}, Vector2{0, 0});
    auto font = Font::FixedPitch();
    DrawList2D list;
    canvas.BuildDrawList(list, *font);
    // Stops here on a wrong count, because the quads are indexed below. The inactive image adds
    // none.
    ASSERT_EQ(list.Size(), 3u); // the bar, the coin icon, the "7"
    const OverlayQuad& q = list.quads[0];
    EXPECT_NEAR(q.corners[0].x, 50, 1e-3);
    EXPECT_NEAR(q.corners[2].x, 250, 1e-3);
    EXPECT_NEAR(q.corners[2].y, 70, 1e-3);
    // The bar's own alpha of 1 times the group's 0.5.
    EXPECT_FLOAT_EQ(q.color.a, 0.5f);
    EXPECT_FLOAT_EQ(q.fillAmount, 1);
    EXPECT_EQ(list.quads[1].shape, OverlayShape::Circle);
    EXPECT_EQ(list.quads[2].shape, OverlayShape::Glyph);
    EXPECT_EQ(list.font, font.get());
}

} // namespace
