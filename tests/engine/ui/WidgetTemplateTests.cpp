/*
 * Builds menus from JSON text and plays them by hand: taps, drags, wheel turns and keys go in, and
 * scroll offsets, clicks, focus and drawn quads are checked. Read turns a layout into a
 * WidgetNode, and BuildWidgets makes the widgets under a canvas root and returns those with a
 * "bind" name. The scroll and focus fixtures build on PixelCanvas. Positions count from the
 * bottom-left with y up, so a column's first item has the highest y. The tests run Layout before
 * they read world bounds.
 */
#include "engine/assets/AssetError.h"
#include "engine/assets/JsonFieldReader.h"
#include "engine/input/InputState.h"
#include "engine/render/Font.h"
#include "engine/ui/ButtonWidget.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/FocusNavigator.h"
#include "engine/ui/LayoutWidget.h"
#include "engine/ui/MenuWidgets.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/TextWidget.h"
#include "engine/ui/WidgetTemplate.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using namespace Engine;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// A layout read the way a menu's template field is read.
WidgetNode Read(const char* json) {
    WidgetNode node;
    // The file name and the "layout" below turn up in error messages, where
    // AWrongValueNamesItsFieldPath looks for them; the JSON itself comes from the argument.
    JsonFieldReader reader("screen.json", nullptr, false);
    reader.Read(nlohmann::json::parse(json), node, "layout");
    return node;
}

// A 1000 x 1000 canvas on a 1000 x 1000 screen: canvas units are pixels.
struct PixelCanvas {
    PixelCanvas() {
        canvas.referenceResolution = {1000, 1000};
        canvas.SetScreenSize(1000, 1000);
    }
    // Press and release at one point, with no move in between, so it cannot turn into a drag. The
    // point is in screen pixels.
    void Tap(Vector2 at) {
        canvas.PointerDownAt(at);
        canvas.PointerUpAt(at);
    }
    Canvas canvas;
};

TEST(WidgetTemplate, BuildsItsTreeWithLooksTextsByKeyAndBindings) {
    const WidgetNode node = Read(R"({
        "name": "Screen", "stretch": true, "children": [
          { "name": "Title", "kind": "Text", "bind": "title", "textKey": "menu_title", "fontSize": 50,
            "anchor": [0.5, 1], "position": [0, -20], "size": [400, 60] },
          { "name": "Play", "kind": "Button", "bind": "play", "text": "Play", "color": "#ff0000",
            "anchor": [0.5, 0.5], "size": [300, 100] },
          { "name": "Bar", "kind": "Image", "fillMethod": "Horizontal", "fillAmount": 0.25,
            "anchorMin": [0, 0], "anchorMax": [1, 0], "pivot": [0.5, 0], "size": [-40, 30] },
          { "name": "List", "kind": "Layout", "layoutMode": "Horizontal", "spacing": 7, "bind": "list" } ] })");
    PixelCanvas c;
    // The function resolves "textKey" entries; the Play button has a literal "text", which is used
    // as it stands.
    const WidgetBindings bound = BuildWidgets(
        node, c.canvas.Root(), [](std::string_view key) { return "text of " + std::string(key); });
    ASSERT_EQ(bound.root, c.canvas.Find("Screen"));
    auto* title = bound.Get<TextWidget>("title");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->Text(), "text of menu_title");
    EXPECT_FLOAT_EQ(title->fontSize, 50);
    EXPECT_FALSE(title->raycastTarget) << "texts let touches through unless asked";
    auto* play = bound.Get<ButtonWidget>("play");
    ASSERT_NE(play, nullptr);
    EXPECT_TRUE(play->raycastTarget);
    // A button's text lives in a child called Label.
    EXPECT_EQ(play->FindAs<TextWidget>("Label")->Text(), "Play");
    auto* list = bound.Get<LayoutWidget>("list");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->mode, LayoutMode::Horizontal);
    EXPECT_FLOAT_EQ(list->spacing, 7);

    c.canvas.Layout();
    // No pivot is given, and the box hangs from its anchor: 1000 - 20 is its top edge. A centred
    // pivot would put that edge at 1010.
    EXPECT_EQ(title->WorldBounds().max.y, 980) << "top-anchored, 20 below the top";
    EXPECT_EQ(play->WorldCenter(), (Vector2{500, 500}));
    // A size along a stretched axis is added to the parent's: 1000 - 40 is 960, centred by the
    // pivot to run from 20 to 980. The height is not stretched, so 30 is taken as it is.
    const Rect bar = c.canvas.Find("Screen/Bar")->WorldBounds();
    EXPECT_EQ(bar.min, (Vector2{20, 0}));
    EXPECT_EQ(bar.max, (Vector2{980, 30}));

    const std::string_view wanted[] = {"title", "play", "close", "list"};
    EXPECT_THAT(bound.Missing(wanted), ElementsAre("close"));
    EXPECT_THAT(BindingNames(node), ElementsAre("title", "play", "list"));
    EXPECT_THAT(TextKeys(node), ElementsAre("menu_title"));
    // Another kind than the one asked for reads as absent.
    EXPECT_EQ(bound.Get<ButtonWidget>("title"), nullptr);
}

TEST(WidgetTemplate, AWrongValueNamesItsFieldPath) {
    struct Case {
        const char* json;
        const char* field;
    };
    // An unknown kind, a word where a pair of numbers belongs, and a list where a colour string
    // belongs. The path has to include the array index, or the author of a large layout could not
    // tell which child is meant.
    for (const Case& c : {Case{R"({ "children": [ { "kind": "Slider" } ] })", "layout.children[0].kind"},
                          Case{R"({ "landscape": { "anchor": "top" } })", "layout.landscape.anchor"},
                          Case{R"({ "color": [1, 0, 0] })", "layout.color"}}) {
        SCOPED_TRACE(c.json);
        try {
            Read(c.json);
            ADD_FAILURE() << "no error";
        } catch (const AssetError& e) {
            EXPECT_THAT(e.what(), HasSubstr("screen.json"));
            EXPECT_THAT(e.what(), HasSubstr(c.field));
        }
    }
}

TEST(WidgetTemplate, TheLandscapePlacementFollowsTheCanvasAsItTurns) {
    const WidgetNode node = Read(R"({
        "name": "Panel", "anchor": [0.5, 1], "position": [0, -10], "size": [600, 200],
        "landscape": { "anchor": [0, 1], "position": [10, -10] } })");
    PixelCanvas c;
    c.canvas.referenceResolution = {1000, 1000};
    const WidgetBindings bound = BuildWidgets(node, c.canvas.Root());
    Widget& panel = *bound.root;
    // Upright, the 600 wide panel is centred on a width of 1000, so its left edge is 500 - 300 =
    // 200 and its top is 10 under the screen's. Wide, the anchor moves to the left edge and x is
    // 10. The third step turns back, which shows that the first placement is still known.
    struct Step {
        int width, height;
        Vector2 topLeft;
    };
    // 1000 x 1000 is not wider than tall: portrait. The size stays the authored one in both.
    for (const Step& s :
         {Step{1000, 1000, {200, 990}}, Step{2000, 1000, {10, 990}}, Step{1000, 2000, {200, 1990}}}) {
        SCOPED_TRACE(s.width);
        // Changed along with the screen to keep one unit equal to one pixel.
        c.canvas.referenceResolution = {float(s.width), float(s.height)};
        c.canvas.SetScreenSize(s.width, s.height);
        c.canvas.Layout();
        const Rect r = panel.WorldBounds();
        EXPECT_NEAR(r.min.x, s.topLeft.x, 1e-3);
        EXPECT_NEAR(r.max.y, s.topLeft.y, 1e-3);
        EXPECT_NEAR(r.Size().x, 600, 1e-3);
    }
}

// A scroll view of 200 x 300 at the bottom-left corner over a column of ten 100-high buttons.
struct ScrollFixture : PixelCanvas {
    ScrollFixture() {
        // The column starts with height 0, and "fitContent" grows it to its ten buttons, 1000 in
        // all, which is what gives a view of 300 something to scroll.
        const WidgetNode node = Read(R"({
            "name": "View", "kind": "Scroll", "anchor": [0, 0], "size": [200, 300], "children": [
              { "name": "Column", "kind": "Layout", "fitContent": true, "size": [200, 0],
                "children": [
                  { "name": "B0", "kind": "Button", "size": [200, 100] }, { "name": "B1", "kind": "Button", "size": [200, 100] },
                  { "name": "B2", "kind": "Button", "size": [200, 100] }, { "name": "B3", "kind": "Button", "size": [200, 100] },
                  { "name": "B4", "kind": "Button", "size": [200, 100] }, { "name": "B5", "kind": "Button", "size": [200, 100] },
                  { "name": "B6", "kind": "Button", "size": [200, 100] }, { "name": "B7", "kind": "Button", "size": [200, 100] },
                  { "name": "B8", "kind": "Button", "size": [200, 100] }, { "name": "B9", "kind": "Button", "size": [200, 100] } ] } ] })");
        view = dynamic_cast<ScrollViewWidget*>(BuildWidgets(node, canvas.Root()).root);
        for (int i = 0; i < 10; ++i) {
            ButtonWidget* b = Button(i);
            b->onClick.Add([this, i] { clicks.push_back(i); });
        }
        canvas.Layout();
    }
    ButtonWidget* Button(int i) const {
        return canvas.FindAs<ButtonWidget>("View/Column/B" + std::to_string(i));
    }
    ScrollViewWidget* view = nullptr;
    std::vector<int> clicks;
};

TEST(ScrollView, ADragScrollsWithinTheContentAndIsNoTap) {
    ScrollFixture f;
    ASSERT_NE(f.view, nullptr);
    EXPECT_EQ(f.view->MaxScroll(), (Vector2{0, 700}));
    f.Tap({100, 250});
    EXPECT_THAT(f.clicks, ElementsAre(0)) << "the top button shows at the top of the view";

    // Up by 150: the content follows the finger, and the press is no click.
    f.canvas.PointerDownAt({100, 50});
    f.canvas.PointerMoveAt({100, 120});
    f.canvas.PointerMoveAt({100, 200});
    f.canvas.PointerUpAt({100, 200});
    EXPECT_EQ(f.view->ScrollOffset(), (Vector2{0, 150}));
    EXPECT_THAT(f.clicks, ElementsAre(0));
    // The point is 50 under the view's top, and with 150 scrolled away that is 200 down the
    // column, where B2 begins.
    f.Tap({100, 250});
    EXPECT_THAT(f.clicks, ElementsAre(0, 2))
        << "200..300 of the view is 150..250 of the column: B1 ends at 200";

    f.canvas.PointerDownAt({100, 10});
    f.canvas.PointerMoveAt({100, 2000});
    f.canvas.PointerUpAt({100, 2000});
    EXPECT_EQ(f.view->ScrollOffset(), (Vector2{0, 700})) << "never past the content's end";
    // Two notches take off 240, so one is worth 120.
    f.canvas.WheelAt({100, 100}, 2);
    EXPECT_EQ(f.view->ScrollOffset(), (Vector2{0, 460})) << "a notch away moves up by its step";
    f.canvas.WheelAt({600, 600}, 2);
    EXPECT_EQ(f.view->ScrollOffset(), (Vector2{0, 460})) << "the wheel away from the view does nothing";
    // Five pixels are too few to start a drag. Both points fall on B6: 460 scrolled plus 200 and
    // 195 below the top is 660 and 655.
    f.canvas.PointerDownAt({100, 100});
    f.canvas.PointerMoveAt({100, 105});
    f.canvas.PointerUpAt({100, 105});
    EXPECT_EQ(f.view->ScrollOffset(), (Vector2{0, 460})) << "a tap that wobbles is still a tap";
    EXPECT_EQ(f.clicks.size(), 3u);
}

TEST(ScrollView, ShowsAChosenItemWithTheLeastScrollAndCutsWhatLiesOutside) {
    ScrollFixture f;
    // The bottom edge decides when the item is below the view: 600 - 300 = 300. The top edge
    // decides when it is above, so B1 gives 100.
    f.view->ScrollToShow(*f.Button(5));
    EXPECT_EQ(f.view->ScrollOffset(), (Vector2{0, 300})) << "B5 (500..600 down) at the view's bottom";
    f.view->ScrollToShow(*f.Button(4));
    EXPECT_EQ(f.view->ScrollOffset(), (Vector2{0, 300})) << "already in view: no move";
    f.view->ScrollToShow(*f.Button(1));
    EXPECT_EQ(f.view->ScrollOffset(), (Vector2{0, 100})) << "B1 at the view's top";

    // Drawn: only the buttons in the view, the ones across its edges cut to it.
    f.view->SetScrollOffset({0, 50});
    auto font = Font::FixedPitch();
    DrawList2D out;
    f.canvas.BuildDrawList(out, *font);
    ASSERT_EQ(out.quads.size(), 4u) << "B0 (half), B1, B2, B3 (half)";
    // Corner 2 is the top right and corner 0 the bottom left. Uncut, B0 would reach from 250 to
    // 350 and B3 from -50 to 50.
    EXPECT_FLOAT_EQ(out.quads.front().corners[2].y, 300);
    EXPECT_FLOAT_EQ(out.quads.front().corners[0].y, 250);
    EXPECT_FLOAT_EQ(out.quads.back().corners[0].y, 0);
    EXPECT_FLOAT_EQ(out.quads.back().corners[2].y, 50);
}

TEST(ClipQuads, TrimsAtlasCoordinatesWithTheQuadAndDropsWhatIsOutside) {
    // Corners run counter-clockwise from the bottom left. The atlas range is a full 0 to 1, so a
    // cut shows up directly as a fraction.
    auto quad = [](Vector2 lo, Vector2 hi) {
        OverlayQuad q;
        q.corners[0] = lo;
        q.corners[1] = {hi.x, lo.y};
        q.corners[2] = hi;
        q.corners[3] = {lo.x, hi.y};
        q.uvMin = {0, 0};
        q.uvMax = {1, 1};
        return q;
    };
    std::vector<OverlayQuad> quads{quad({0, 0}, {10, 10}), quad({-10, 0}, {10, 10}),
                                   quad({20, 20}, {30, 30})};
    OverlayQuad turned = quad({0, 0}, {4, 4});
    turned.corners[1] = {4, 1}; // not axis-aligned: kept whole while its centre is inside
    quads.push_back(turned);
    ClipQuads(quads, 1, Rect{{0, 0}, {15, 15}});
    // After the drop the indexes are 0 for the untouched quad, 1 for the trimmed one, which loses
    // 10 of its 20 units of width, and 2 for the turned one.
    ASSERT_EQ(quads.size(), 3u) << "the first is before `first`; the one at 20..30 is outside";
    EXPECT_EQ(quads[1].corners[0], (Vector2{0, 0}));
    EXPECT_FLOAT_EQ(quads[1].uvMin.x, 0.5f) << "the left half of the glyph is cut away";
    EXPECT_FLOAT_EQ(quads[1].uvMax.x, 1);
    EXPECT_EQ(quads[2].corners[1], (Vector2{4, 1}));
}

// A screen of buttons in a grid of 3 x 2 with the grid's cells 200 apart, and one disabled.
struct FocusFixture : PixelCanvas {
    FocusFixture() {
        screen = &canvas.Root().Add<Widget>("Screen");
        screen->Stretch();
        // Added row by row, which fixes the tree order that the first focus and Tab follow.
        for (int row = 0; row < 2; ++row)
            for (int col = 0; col < 3; ++col) {
                auto& b = screen->Add<ButtonWidget>("R" + std::to_string(row) + "C" + std::to_string(col));
                // Offsets count from the top-left corner, so the centres are at x 200, 400, 600
                // and y 800, 600.
                b.Place({0, 1}, {100, 100}, {200.0f + 200 * col, -200.0f - 200 * row}, Vector2{0.5f, 0.5f});
                b.onClick.Add([this, name = b.Name()] { clicks.push_back(name); });
            }
        canvas.FindAs<ButtonWidget>("Screen/R1C1")->interactable = false;
        nav.SetScope(canvas, *screen);
    }
    std::string FocusedName() const { return nav.Focused() ? nav.Focused()->Name() : "none"; }
    Widget* screen = nullptr;
    FocusNavigator nav;
    std::vector<std::string> clicks;
};

TEST(FocusNavigator, MovesToTheNearestButtonEachWayAndSkipsDisabledOnes) {
    FocusFixture f;
    EXPECT_EQ(f.FocusedName(), "none");
    EXPECT_EQ(f.nav.Focusables().size(), 5u);
    struct Step {
        FocusDirection direction;
        bool moved;
        const char* focused;
    };
    // From R0C1 at (400, 800), going down, R1C0 and R1C2 are equally far once R1C1 is out, and the
    // earlier in the tree wins. A move with nothing that way returns false and keeps the focus.
    const Step steps[] = {
        {FocusDirection::Right, true, "R0C0"}, // the first move focuses the first button
        {FocusDirection::Right, true, "R0C1"}, {FocusDirection::Down, true, "R1C0"}, // R1C1 is disabled
        {FocusDirection::Down, false, "R1C0"}, {FocusDirection::Right, true, "R1C2"},
        {FocusDirection::Up, true, "R0C2"},    {FocusDirection::Right, false, "R0C2"},
        {FocusDirection::Left, true, "R0C1"},
    };
    for (const Step& s : steps) {
        EXPECT_EQ(f.nav.Move(s.direction), s.moved) << s.focused;
        EXPECT_EQ(f.FocusedName(), s.focused);
    }
    EXPECT_TRUE(f.canvas.FindAs<ButtonWidget>("Screen/R0C1")->focused);
    EXPECT_FALSE(f.canvas.FindAs<ButtonWidget>("Screen/R0C2")->focused) << "the old one lost its mark";
}

TEST(FocusNavigator, KeysAndGamepadStepMoveAndClick) {
    FocusFixture f;
    InputState input;
    // One whole press: the first BeginFrame makes the key count as newly down for HandleInput, and
    // the second takes in the release, so that the next press starts from an up key.
    auto press = [&](auto&& down, auto&& up) {
        down();
        input.BeginFrame();
        f.nav.HandleInput(input);
        up();
        input.BeginFrame();
    };
    press([&] { input.KeyDown(Key::Tab); }, [&] { input.KeyUp(Key::Tab); });
    EXPECT_EQ(f.FocusedName(), "R0C0");
    press([&] { input.GamepadButtonDown(GamepadButton::DPadRight); },
          [&] { input.GamepadButtonUp(GamepadButton::DPadRight); });
    EXPECT_EQ(f.FocusedName(), "R0C1");
    // The gamepad's A and the Enter key both click the focused button, hence two entries for one
    // name.
    press([&] { input.GamepadButtonDown(GamepadButton::A); },
          [&] { input.GamepadButtonUp(GamepadButton::A); });
    press([&] { input.KeyDown(Key::Enter); }, [&] { input.KeyUp(Key::Enter); });
    EXPECT_THAT(f.clicks, ElementsAre("R0C1", "R0C1"));
    // Stays down for all three presses and turns Tab around: R0C1 to R0C0, round to R1C2, then
    // past the disabled R1C1 to R1C0.
    input.KeyDown(Key::LeftShift);
    for (int i = 0; i < 3; ++i)
        press([&] { input.KeyDown(Key::Tab); }, [&] { input.KeyUp(Key::Tab); });
    EXPECT_EQ(f.FocusedName(), "R1C0") << "back three from R0C1 in tree order, wrapping past the first";
}

TEST(FocusNavigator, AFocusedButtonThatGoesAwayLeavesNoFocusAndAScrolledOneComesIntoView) {
    FocusFixture f;
    ASSERT_TRUE(f.nav.Focus(f.canvas.FindAs<ButtonWidget>("Screen/R0C2")));
    // The navigator must not go on using the removed button: it reports no focus, and Activate has
    // nothing to click.
    f.screen->RemoveChild(*f.canvas.Find("Screen/R0C2"));
    EXPECT_EQ(f.FocusedName(), "none");
    EXPECT_FALSE(f.nav.Activate());
    EXPECT_FALSE(f.nav.Focus(f.canvas.FindAs<ButtonWidget>("Screen/R1C1"))) << "disabled";

    ScrollFixture s;
    FocusNavigator nav;
    nav.SetScope(s.canvas, *s.view);
    ASSERT_TRUE(nav.Focus(s.Button(0)));
    // Six steps reach B6, whose end at 700 less the view's 300 gives the offset of 400; the view
    // scrolls only as far as needed.
    for (int i = 0; i < 6; ++i)
        nav.Move(FocusDirection::Down);
    EXPECT_EQ(nav.Focused(), s.Button(6));
    EXPECT_EQ(s.view->ScrollOffset(), (Vector2{0, 400})) << "B6 brought to the view's bottom";
}

TEST(MenuWidgets, TabsShowOnePagePopupsTakeTouchesBehindThemBadgesCount) {
    const WidgetNode node = Read(R"({
        "name": "Screen", "stretch": true, "children": [
          { "name": "Under", "kind": "Button", "bind": "under", "anchor": [0.5, 0.5], "size": [100, 100] },
          { "name": "Tabs", "kind": "Tabs", "bind": "tabs", "stretch": true, "children": [
              { "name": "Bar", "stretch": true, "children": [
                  { "name": "Skins", "kind": "Toggle", "anchor": [0.2, 1], "size": [100, 50] },
                  { "name": "Pets", "kind": "Toggle", "anchor": [0.4, 1], "size": [100, 50] } ] },
              { "name": "Pages", "stretch": true, "children": [ { "name": "SkinsPage" }, { "name": "PetsPage" } ] } ] },
          { "name": "Badge", "kind": "Badge", "bind": "badge", "anchor": [1, 1] },
          { "name": "Confirm", "kind": "Popup", "bind": "popup", "color": "#00000080", "active": false,
            "children": [ { "name": "Ok", "kind": "Button", "bind": "ok", "anchor": [0.5, 0.3], "size": [200, 80] } ] } ] })");
    PixelCanvas c;
    const WidgetBindings bound = BuildWidgets(node, c.canvas.Root());
    // Tabs pair up the children of Bar and Pages by position: Skins with SkinsPage, Pets with
    // PetsPage. The first is selected from the start.
    auto* tabs = bound.Get<TabsWidget>("tabs");
    ASSERT_NE(tabs, nullptr);
    ASSERT_EQ(tabs->TabCount(), 2);
    EXPECT_EQ(tabs->Selected(), 0);
    EXPECT_TRUE(tabs->Page(0)->active);
    EXPECT_FALSE(tabs->Page(1)->active);
    int selections = 0;
    tabs->onSelect = [&](int) { ++selections; };
    c.canvas.Layout();
    c.Tap(c.canvas.CanvasToScreen(tabs->Tab(1)->WorldCenter()));
    EXPECT_EQ(tabs->Selected(), 1);
    EXPECT_TRUE(tabs->Tab(1)->IsOn());
    EXPECT_FALSE(tabs->Tab(0)->IsOn());
    EXPECT_TRUE(tabs->Page(1)->active);
    EXPECT_FALSE(tabs->Page(0)->active);
    // A plain toggle would go off on a second tap.
    c.Tap(c.canvas.CanvasToScreen(tabs->Tab(1)->WorldCenter()));
    EXPECT_TRUE(tabs->Tab(1)->IsOn()) << "tapping the current tab keeps it on";
    EXPECT_EQ(selections, 1);

    int underClicks = 0, okClicks = 0, closes = 0;
    bound.Find("under")->onClick.Add([&] { ++underClicks; });
    bound.Find("ok")->onClick.Add([&] { ++okClicks; });
    auto* popup = bound.Get<PopupWidget>("popup");
    ASSERT_NE(popup, nullptr);
    popup->onClose = [&] { ++closes; };
    EXPECT_FALSE(popup->IsOpen());
    // The stretched Tabs come later in the tree than this button and cover it, yet let the tap
    // through.
    c.Tap({500, 500});
    EXPECT_EQ(underClicks, 1);
    popup->Open();
    EXPECT_EQ(popup->Backdrop().color, Color::FromHex("#00000080").value());
    // Ok is centred at 0.3 of 1000 and covers y 260 to 340. The next tap, at 500, misses it and
    // lands on the backdrop.
    c.Tap({500, 300});
    EXPECT_EQ(okClicks, 1);
    c.Tap({500, 500});
    EXPECT_EQ(underClicks, 1) << "the backdrop took the tap";
    EXPECT_FALSE(popup->IsOpen()) << "and closed the pop-up";
    EXPECT_EQ(closes, 1);

    auto* badge = bound.Get<BadgeWidget>("badge");
    ASSERT_NE(badge, nullptr);
    struct Count {
        int64_t count;
        bool shown;
        const char* text;
    };
    EXPECT_FALSE(badge->active) << "nothing to count yet";
    // 100 is shortened to 99+. Zero hides the badge but still sets its text.
    for (const Count& k : {Count{3, true, "3"}, Count{100, true, "99+"}, Count{0, false, "0"}}) {
        badge->SetCount(k.count);
        EXPECT_EQ(badge->active, k.shown) << k.count;
        EXPECT_EQ(badge->Label().Text(), k.text);
    }
}

} // namespace
