/*
 * Checks how widgets get their rectangles and how text is laid out, parsed and read back. The
 * placement tests set up a canvas with a reference resolution and a screen size, fill in widget
 * fields, call Layout and then compare world bounds in canvas units, with y growing upwards.
 * Bounds are read only after Layout, so a changed field or an added widget needs another call
 * first. The text tests call the layout and parsing functions directly and look at glyph boxes or
 * runs. Lookup and visibility are checked on a tree that was not laid out.
 */
#include "engine/render/Font.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/LayoutWidget.h"
#include "engine/ui/TextWidget.h"

#include <gtest/gtest.h>

namespace {

using namespace Engine;

// Anchors are fractions of the parent's size, and position is the offset from the anchor to the
// pivot. Where the anchors differ on an axis, size is added to the stretched length: in the
// margins row the width is 1080 - 40 = 1040, centred, so it runs from 20 to 1060.
struct AnchorCase {
    // Printed when a check fails, since the generated test names are just "case0", "case1" and so
    // on.
    const char* what;
    int screenW, screenH;
    Vector2 anchorMin, anchorMax, pivot, position, size;
    Rect expected; // canvas units
};

class AnchorTest : public ::testing::TestWithParam<AnchorCase> {};

TEST_P(AnchorTest, ResolvesAgainstTheScreen) {
    const AnchorCase& c = GetParam();
    Canvas canvas;
    canvas.referenceResolution = {1080, 1920};
    canvas.matchWidthOrHeight = 1; // follow the height: canvas is 1920 units tall
    // With the height deciding, 1280 x 720 gives a scale of 720 / 1920 = 0.375 and a canvas width
    // of 1280 / 0.375 = 3413.33.
    canvas.SetScreenSize(c.screenW, c.screenH);
    Widget& w = canvas.Root().Add<Widget>("W");
    w.anchorMin = c.anchorMin;
    w.anchorMax = c.anchorMax;
    w.pivot = c.pivot;
    w.anchoredPosition = c.position;
    w.sizeDelta = c.size;
    canvas.Layout();
    // For the right edge row, the pivot sits on the widget's right side, 10 inside the canvas:
    // 3413.33 - 10 = 3403.33, and 100 less on the left.
    Rect r = w.WorldBounds();
    EXPECT_NEAR(r.min.x, c.expected.min.x, 0.01) << c.what;
    EXPECT_NEAR(r.min.y, c.expected.min.y, 0.01) << c.what;
    EXPECT_NEAR(r.max.x, c.expected.max.x, 0.01) << c.what;
    EXPECT_NEAR(r.max.y, c.expected.max.y, 0.01) << c.what;
}

// On 540 x 960 and 1080 x 1920 the canvas is 1080 x 1920 units; on a 1280 x 720 window it is
// 3413.33 x 1920.
INSTANTIATE_TEST_SUITE_P(Cases, AnchorTest,
                         ::testing::Values(AnchorCase{"centred",
                                                      540,
                                                      960,
                                                      {0.5f, 0.5f},
                                                      {0.5f, 0.5f},
                                                      {0.5f, 0.5f},
                                                      {},
                                                      {200, 100},
                                                      {{440, 910}, {640, 1010}}},
                                           AnchorCase{"top-left corner",
                                                      1080,
                                                      1920,
                                                      {0, 1},
                                                      {0, 1},
                                                      {0, 1},
                                                      {20, -30},
                                                      {100, 50},
                                                      {{20, 1840}, {120, 1890}}},
                                           AnchorCase{"stretched with margins",
                                                      540,
                                                      960,
                                                      {0, 0},
                                                      {1, 1},
                                                      {0.5f, 0.5f},
                                                      {},
                                                      {-40, -60},
                                                      {{20, 30}, {1060, 1890}}},
                                           AnchorCase{"bottom bar",
                                                      1280,
                                                      720,
                                                      {0, 0},
                                                      {1, 0},
                                                      {0.5f, 0},
                                                      {0, 10},
                                                      {0, 120},
                                                      {{0, 10}, {3413.333f, 130}}},
                                           AnchorCase{"right edge, wide window",
                                                      1280,
                                                      720,
                                                      {1, 0.5f},
                                                      {1, 0.5f},
                                                      {1, 0.5f},
                                                      {-10, 0},
                                                      {100, 100},
                                                      {{3303.333f, 910}, {3403.333f, 1010}}},
                                           AnchorCase{"pivot off centre",
                                                      540,
                                                      960,
                                                      {0.5f, 0.5f},
                                                      {0.5f, 0.5f},
                                                      {0, 0},
                                                      {10, 10},
                                                      {50, 50},
                                                      {{550, 970}, {600, 1020}}}),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

TEST(CanvasScaling, MatchBlendsWidthAndHeight) {
    Canvas canvas;
    canvas.referenceResolution = {1080, 1920};
    canvas.SetScreenSize(540, 960);
    canvas.matchWidthOrHeight = 0;
    EXPECT_FLOAT_EQ(canvas.ScaleFactor(), 0.5f);
    // The two ratios now differ, 1080 / 1080 = 1 for the width and 960 / 1920 = 0.5 for the
    // height, so each match value gives its own result.
    canvas.SetScreenSize(1080, 960); // twice as wide as tall as the reference would be
    canvas.matchWidthOrHeight = 0;
    EXPECT_FLOAT_EQ(canvas.ScaleFactor(), 1);
    canvas.matchWidthOrHeight = 1;
    EXPECT_FLOAT_EQ(canvas.ScaleFactor(), 0.5f);
    canvas.matchWidthOrHeight = 0.5f;
    // Halfway between 1 and 0.5 is the square root of 1 * 0.5, about 0.7071, and not the
    // arithmetic mean of 0.75.
    EXPECT_NEAR(canvas.ScaleFactor(), 0.70710677f, 1e-6); // geometric mean
    // Screen pixels are divided by the scale, so 540 pixels become about 763.7 canvas units.
    EXPECT_NEAR(canvas.ScreenToCanvas({540, 480}).x, 540 / 0.70710677f, 1e-2);
}

TEST(WidgetTree, NestedRotationAndScaleCompose) {
    Canvas canvas;
    canvas.referenceResolution = {1000, 1000};
    canvas.SetScreenSize(1000, 1000);
    Widget& parent = canvas.Root().Add<Widget>("Parent");
    // Centred on the canvas, so the parent turns and grows around (500, 500).
    parent.Place({0.5f, 0.5f}, {200, 200});
    parent.rotation = 90;
    parent.scale = {2, 2};
    Widget& child = parent.Add<Widget>("Child");
    child.Place({1, 0.5f}, {20, 20}, {}, Vector2{0.5f, 0.5f}); // the parent's right edge centre
    canvas.Layout();
    // The parent's local right (+100) becomes up after 90 degrees and doubles: 500 + 200.
    Vector2 c = child.WorldCenter();
    EXPECT_NEAR(c.x, 500, 1e-3);
    EXPECT_NEAR(c.y, 700, 1e-3);
    // The child's 20 x 20 box is doubled by the parent and reaches 20 units from its centre to
    // each side. 715 lies within 680 to 720, while the unscaled box would end at 710.
    EXPECT_TRUE(child.ContainsCanvasPoint({500, 715}));
    // The x of 515 is still inside, but 725 lies beyond the top edge at 720.
    EXPECT_FALSE(child.ContainsCanvasPoint({515, 700 + 25}));
}

TEST(LayoutWidget, ListsAndGridsPlaceActiveChildrenInOrder) {
    Canvas canvas;
    canvas.referenceResolution = {1000, 1000};
    canvas.SetScreenSize(1000, 1000);
    auto& list = canvas.Root().Add<LayoutWidget>("List", LayoutMode::Vertical);
    // The height of 10 is only a starting value that fitContent replaces. With the pivot at the
    // top left, the list grows downwards from the top of the canvas.
    list.Place({0, 1}, {300, 10}, {}, Vector2{0, 1});
    // The first two values apply to the sides and the last two to the top and bottom, as the
    // checks on the first row and the total height show.
    list.padding = {10, 10, 20, 20};
    list.spacing = 5;
    list.fitContent = true;
    for (int i = 0; i < 3; ++i)
        list.Add<Widget>("Row" + std::to_string(i)).sizeDelta = {100, 40};
    list.Child(1).active = false; // hidden rows take no room
    canvas.Layout();
    Rect r0 = list.Child(0).WorldBounds(), r2 = list.Child(2).WorldBounds();
    EXPECT_NEAR(r0.max.y, 1000 - 20, 1e-3);
    EXPECT_NEAR(r0.min.x, 10, 1e-3);
    EXPECT_NEAR(r2.max.y, r0.min.y - 5, 1e-3);
    // Top padding, two visible rows with one gap between them, and bottom padding make 125. The
    // hidden row adds neither height nor a second gap.
    EXPECT_NEAR(list.WorldBounds().Size().y, 20 + 40 + 5 + 40 + 20, 1e-3);

    auto& grid = canvas.Root().Add<LayoutWidget>("Grid", LayoutMode::Grid);
    grid.Place({0, 0}, {330, 330}, {}, Vector2{0, 0});
    grid.cellSize = {100, 100};
    grid.spacing = 10;
    grid.rowSpacing = 10;
    for (int i = 0; i < 5; ++i)
        grid.Add<Widget>("Cell" + std::to_string(i));
    // The grid and its cells were added after the first pass, so they have no valid places until
    // this one.
    canvas.Layout();
    // Three cells and two gaps take 320 of the 330 units; a fourth column would need 430.
    EXPECT_EQ(grid.ColumnCount(), 3);
    // Index 4 with three columns is row 1, column 1, counted from 0. One cell plus one gap is 110,
    // measured from the left edge and down from the top.
    Rect c4 = grid.Child(4).WorldBounds(); // second row, second column
    EXPECT_NEAR(c4.min.x, 110, 1e-3);
    EXPECT_NEAR(c4.max.y, 330 - 110, 1e-3);
}

TEST(TextWidget, WrapsAtSpacesAndAlignsEachLine) {
    auto font = Font::FixedPitch(40); // 24 units per character at size 40
    TextLayout l;
    LayoutText("one two three", false, *font, 40, 1, 200, true, TextAlign::Left, l);
    EXPECT_EQ(l.lines, 2); // "one two" is 7 characters (168), "three" goes below
    float firstLineY = l.glyphs.front().min.y;
    // Because y grows upwards, the second line has the smaller value.
    EXPECT_LT(l.glyphs.back().min.y, firstLineY);
    // Spaces produce no glyph but still advance the pen: index 3 is the "t" although it is the
    // fifth character. Its cell starts at 96 and its box 3.2 further right.
    EXPECT_NEAR(l.glyphs[3].min.x, 4 * 24 + 40 * 0.08f, 1e-3); // "t" of "two" after "one "
    // With wrapping off the width of 0 does not break the text.
    LayoutText("one two three", false, *font, 40, 1, 0, false, TextAlign::Left, l);
    EXPECT_EQ(l.lines, 1);
    LayoutText("ab\ncd", false, *font, 40, 1, 500, true, TextAlign::Right, l);
    EXPECT_EQ(l.lines, 2);
    // The newline has no glyph either, so indices 1 and 3 are "b" and "d", the last characters of
    // the two lines.
    EXPECT_NEAR(l.glyphs[1].max.x, l.glyphs[3].max.x, 1e-3); // both lines end at the right edge
}

TEST(RichText, SpritesColoursAndSizesBecomeRuns) {
    std::vector<RichRun> runs;
    ParseRichText("Get <sprite=coin> x<color=#ff0000>50</color> <size=150%>now</size> <unknown>", runs);
    // Stops the test when the count is off, because the checks below index up to 6.
    ASSERT_EQ(runs.size(), 7u);
    EXPECT_EQ(runs[0].text, "Get ");
    EXPECT_TRUE(runs[1].isSprite);
    EXPECT_EQ(runs[1].text, "coin");
    EXPECT_EQ(runs[2].text, " x");
    EXPECT_TRUE(runs[3].hasColor);
    // Six hex digits carry no alpha, so the colour comes out opaque.
    EXPECT_EQ(runs[3].color, (Color{1, 0, 0, 1}));
    // The closing tag ends the colour, so even the single space between two styled parts becomes a
    // run of its own.
    EXPECT_EQ(runs[4].text, " ");
    EXPECT_EQ(runs[5].text, "now");
    EXPECT_FLOAT_EQ(runs[5].sizeScale, 1.5f);
    EXPECT_FLOAT_EQ(runs[6].sizeScale, 1);
    // A tag that is not recognised is kept as ordinary text and joins the space before it in one
    // run.
    EXPECT_EQ(runs[6].text, " <unknown>");
    EXPECT_EQ(StripRichText("<sprite name=\"key\"> 3/5"), "[key] 3/5");
    // Only the rejected opening tag is kept; the closing tag is still removed.
    EXPECT_EQ(StripRichText("a <color=nope>b</color>"), "a <color=nope>b"); // unknown colour stays text
}

TEST(TextWidget, InspectionReadsWhatThePlayerSees) {
    Canvas canvas;
    auto& hud = canvas.Root().Add<Widget>("HUD");
    auto& score = hud.Add<TextWidget>("Score", "<sprite=coin> 120");
    EXPECT_EQ(canvas.FindAs<TextWidget>("HUD/Score"), &score);
    // A path may start below the root or with the root's own name, and both lead to the same
    // widget.
    EXPECT_EQ(canvas.FindAs<TextWidget>("Root/HUD/Score"), &score);
    // Searches the whole tree by name, so a widget nested under HUD is found without its path.
    EXPECT_EQ(canvas.FindByName("Score"), &score);
    EXPECT_EQ(canvas.Find("HUD/Missing"), nullptr);
    EXPECT_EQ(score.PlainText(), "[coin] 120");
    EXPECT_EQ(score.Path(), "Root/HUD/Score");
    EXPECT_TRUE(score.IsVisible());
    // The score's own fields are untouched: an ancestor with zero alpha is enough to make it
    // invisible.
    hud.alpha = 0;
    EXPECT_FALSE(score.IsVisible());
    // Restored so that the last check depends on the active switch alone.
    hud.alpha = 1;
    hud.active = false;
    EXPECT_FALSE(score.ActiveInHierarchy());
}

} // namespace
