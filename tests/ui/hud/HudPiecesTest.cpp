// The HUD's arithmetic and small widgets on their own: where a target arrow goes, how full the
// experience gauge shows, how many coins fly for a gain and how they are spaced, how a buff's time
// reads, and which steps of the sections strip are current or complete.
#include "engine/render/Camera.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ImageWidget.h"
#include "engine/ui/LayoutWidget.h"
#include "engine/ui/TextWidget.h"
#include "ui/hud/UICoreGame.h"
#include "ui/hud/UILevelSectionsProgression.h"
#include "ui/hud/UIPoppingCounter.h"
#include "ui/hud/UITargetArrow.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using namespace Wavecity;
using Engine::Vector2;
using Engine::Vector3;

UITargetArrow Arrow(bool onlyOffscreen) {
    UITargetArrow a;
    a.sideMargin = 0.1f;
    a.bottomMargin = 0.1f;
    a.topMargin = 0.2f;
    a.onlyOffscreen = onlyOffscreen;
    return a;
}

TEST(TargetArrow, ClampsToTheMarginsAndPointsOutwardOrInward) {
    const Vector2 canvas{1000, 2000};
    struct Case {
        const char* name;
        Vector3 viewport;
        bool onlyOffscreen;
        bool placed;
        bool hidden;
        Vector2 position;
        float rotation;
    };
    const Case cases[] = {
        // Off the right edge: on the right margin, pointing right (up turned clockwise).
        {"right", {1.5f, 0.5f, 10}, false, true, false, {400, 0}, -90},
        // Above the top: below the larger top margin, pointing up.
        {"top", {0.5f, 1.3f, 10}, false, true, false, {0, 600}, 0},
        {"bottom left", {-1, -1, 10}, false, true, false, {-400, -800}, 153.43f},
        // On screen: over the target, pointing back to the centre.
        {"on screen", {0.75f, 0.5f, 10}, false, true, false, {250, 0}, -90 + 180},
        {"on screen, only off screen", {0.75f, 0.5f, 10}, true, false, true, {}, 0},
        // Behind the camera: left where it was, not hidden.
        {"behind", {1.5f, 0.5f, -3}, false, false, false, {}, 0},
        // Behind the camera but within the screen, with only off screen: hidden.
        {"behind on screen", {0.5f, 0.5f, -3}, true, false, true, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const UITargetArrow arrow = Arrow(c.onlyOffscreen);
        bool hide = false;
        std::optional<UITargetArrow::Placement> p = arrow.Place(c.viewport, canvas, hide);
        EXPECT_EQ(p.has_value(), c.placed);
        EXPECT_EQ(hide, c.hidden);
        if (!p) continue;
        EXPECT_NEAR(p->position.x, c.position.x, 1e-3);
        EXPECT_NEAR(p->position.y, c.position.y, 1e-3);
        float r = p->rotation;
        float expected = c.rotation;
        // Compare angles modulo a full turn.
        float diff = std::fmod(std::abs(r - expected), 360.0f);
        EXPECT_LT(std::min(diff, 360 - diff), 0.05f) << r;
    }
}

TEST(TargetArrow, FollowsItsTargetOnTheCanvasAndKeepsItsPlaceWhenTheTargetIsBehind) {
    Engine::Scene scene;
    Engine::SceneObject* target = scene.CreateObject("Boss");
    Engine::Canvas canvas;
    canvas.SetScreenSize(540, 960);
    Engine::Widget& layer = canvas.Root().Add<Engine::Widget>("Layer");
    layer.Stretch();
    Engine::ImageWidget& visual = layer.Add<Engine::ImageWidget>("Arrow");
    Engine::Camera cam;
    cam.position = {0, 10, -10};
    cam.LookAt({0, 0, 0});

    UITargetArrow arrow = Arrow(false);
    arrow.visual = &visual;
    arrow.Update(cam, canvas);
    EXPECT_FALSE(visual.active) << "no target, no arrow";

    arrow.SetTarget(target->Handle());
    target->GetTransform().SetPosition({200, 0, 0}); // far to the right
    arrow.Update(cam, canvas);
    EXPECT_TRUE(visual.active);
    const Vector2 size = canvas.Size();
    EXPECT_NEAR(visual.anchoredPosition.x, size.x * (0.5f - 0.1f), 1e-2);
    const Vector2 placed = visual.anchoredPosition;
    const float turned = visual.rotation;

    target->GetTransform().SetPosition({0, 0, -40}); // behind the camera
    arrow.Update(cam, canvas);
    EXPECT_TRUE(visual.active);
    EXPECT_EQ(visual.anchoredPosition, placed);
    EXPECT_EQ(visual.rotation, turned);

    scene.Destroy(target);
    scene.FlushDestroyed();
    arrow.Update(cam, canvas);
    EXPECT_FALSE(visual.active) << "a destroyed target hides the arrow";
}

TEST(ExperienceGauge, AnyExperienceShowsTheMarginAndAFullLevelStopsShortOfTheTop) {
    struct Case {
        int32_t xp, requirement;
        float g, fill;
    };
    const Case cases[] = {
        {0, 10, 0.2f, 0},       {1, 100, 0.2f, 0.206f}, {99, 100, 0.2f, 0.794f},
        {100, 100, 0.2f, 0.8f}, {5, 10, 0, 0.5f},       {3, 0, 0.2f, 0.2f}, // no requirement: no ratio
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.xp << "/" << c.requirement);
        EXPECT_NEAR(UICoreGame::ExperienceFill(c.xp, c.requirement, c.g), c.fill, 1e-4);
    }
}

TEST(PoppingCounter, FliesOneCoinPerTenUpToItsMaximum) {
    struct Case {
        int64_t gain;
        int32_t coins;
    };
    for (const Case& c : {Case{5, 1}, Case{9, 1}, Case{10, 1}, Case{19, 1}, Case{250, 25}, Case{1000, 100},
                          Case{5000, 100}, Case{0, 1}}) {
        SCOPED_TRACE(c.gain);
        EXPECT_EQ(UIPoppingCounter::FlyingCoinCount(c.gain, 100), c.coins);
    }
    EXPECT_FLOAT_EQ(UIPoppingCounter::CoinSpacing(1, 0.05f, 0.8f), 0.05f);
    EXPECT_FLOAT_EQ(UIPoppingCounter::CoinSpacing(25, 0.05f, 0.8f), 0.032f);
    EXPECT_FLOAT_EQ(UIPoppingCounter::CoinSpacing(4, 0.05f, 0.8f), 0.05f);
    EXPECT_FLOAT_EQ(UIPoppingCounter::CoinSpacing(25, 0.05f, -1), 0) << "a negative spread spaces nothing";
}

// A counter of a fixed value, on its own canvas.
class FixedCounter : public UIPoppingCounter {
public:
    int64_t value = 0;
    int64_t Value() const override { return value; }
};

// The counter on its canvas: a strip with the label and the coins' target, and a layer the coins fly on.
struct CounterOnCanvas {
    Engine::Canvas canvas;
    Engine::Widget& layer = canvas.Root().Add<Engine::Widget>("Flying");
    Engine::Widget& strip = canvas.Root().Add<Engine::Widget>("Strip");
    Engine::Widget& target = strip.Add<Engine::Widget>("Target");
    Engine::TextWidget& label = strip.Add<Engine::TextWidget>("Label");
    FixedCounter c;

    CounterOnCanvas() {
        layer.Stretch();
        c.root = &strip;
        c.label = &label;
        c.poppingCurrencyCont = &layer;
        c.currencyTargetPos = &target;
    }
};

TEST(PoppingCounter, AGainShowsTheCounterFliesItsCoinsOneAfterAnotherThenHides) {
    CounterOnCanvas on;
    FixedCounter& c = on.c;
    Engine::Canvas& canvas = on.canvas;
    Engine::TextWidget& label = on.label;
    c.minPoppinCoinDT = 0.1f;
    c.maxPoppingCoinGroupDuration = 10;
    c.hidingDelay = 1;
    c.hideDelay = 2;
    c.Init(0);
    c.SetActive(false);
    EXPECT_FALSE(c.IsVisible(0));

    int arrived = 0;
    c.onCoinArrived = [&] { ++arrived; };
    c.value = 30;
    c.OnWinCurrency(30, {100, 0}, 0);
    EXPECT_TRUE(c.IsVisible(0.5f));
    EXPECT_FALSE(c.IsVisible(1.5f)) << "visible only for hidingDelay";
    EXPECT_EQ(c.CoinsLaunched(), 3);
    // Coins leave 0.1 s apart; each flight lasts well under a second.
    float now = 0;
    for (int i = 0; i < 60; ++i) {
        now += 1.0f / 60;
        c.Update(now, 1.0f / 60);
        canvas.Layout();
    }
    EXPECT_EQ(arrived, 3);
    EXPECT_EQ(c.CoinsInFlight(), 0);
    EXPECT_EQ(label.Text(), "30") << "the counter rolled to the new value";
    EXPECT_TRUE(c.IsActive());
    for (int i = 0; i < 90; ++i) {
        now += 1.0f / 60;
        c.Update(now, 1.0f / 60);
    }
    EXPECT_FALSE(c.IsActive()) << "switched off hideDelay after its last gain";

    // A second gain right after a first waits for the first's coins: spacing carries over.
    c.OnWinCurrency(20, {}, now);
    c.OnWinCurrency(20, {}, now);
    c.Update(now, 0);
    EXPECT_EQ(c.CoinsInFlight(), 4);
    EXPECT_NEAR(c.nextPoppingCoinMinTime - now, 0.4f, 1e-4);
}

// Pickups caught faster than the coins leave must not queue coins without end: at most the maximum
// wait or fly at once, and the counter still counts every gain.
TEST(PoppingCounter, GainsFasterThanTheCoinsLeaveQueueNoMoreThanTheMaximum) {
    CounterOnCanvas on;
    FixedCounter& c = on.c;
    c.minPoppinCoinDT = 0.04f;
    c.maxPoppingCoins = 20;
    c.Init(0);
    float now = 0;
    for (int frame = 0; frame < 600; ++frame) {
        c.value += 3;
        for (int caught = 0; caught < 3; ++caught)
            c.OnWinCurrency(1, {}, now);
        now += 1.0f / 60;
        c.Update(now, 1.0f / 60);
        ASSERT_LE(c.CoinsInFlight(), 20) << "frame " << frame;
    }
    EXPECT_LE(on.layer.ChildCount(), 20u) << "no coin images beyond the maximum";
    for (int i = 0; i < 120; ++i) {
        now += 1.0f / 60;
        c.Update(now, 1.0f / 60);
    }
    EXPECT_EQ(on.label.Text(), "1800");
}

TEST(ChestKeysCounter, ShowsHeldOverNeeded) {
    UIChestKeys keys;
    keys.held = [] { return int64_t(2); };
    keys.keysNeeded = 5;
    EXPECT_EQ(keys.Format(keys.Value()), "2/5");
}

TEST(BuffTime, ReadsAsMinutesAndSecondsRoundedUp) {
    struct Case {
        float seconds;
        const char* text;
    };
    for (const Case& c : {Case{0, "00:00"}, Case{-2, "00:00"}, Case{0.2f, "00:01"}, Case{9.99f, "00:10"},
                          Case{10, "00:10"}, Case{65, "01:05"}, Case{3599.5f, "60:00"}}) {
        SCOPED_TRACE(c.seconds);
        EXPECT_EQ(UIBuffList::FormatRemaining(c.seconds), c.text);
    }
}

TEST(SectionsStrip, MarksTheCurrentStepAndTheCompletedOnes) {
    Engine::Canvas canvas;
    auto& row = canvas.Root().Add<Engine::LayoutWidget>("Row", Engine::LayoutMode::Horizontal);
    UILevelSectionsProgression strip;
    strip.container = &row;
    strip.Setup(4, 3);
    ASSERT_EQ(strip.sections.size(), 4u);
    EXPECT_EQ(row.ChildCount(), 4u);
    ASSERT_NE(strip.sections.back().label, nullptr);
    EXPECT_EQ(strip.sections.back().label->Text(), "3") << "the last step shows the next level";
    EXPECT_TRUE(strip.sections[0].Current);

    strip.SetProgress(2, 2);
    EXPECT_EQ(strip.CompletedCount(), 2);
    EXPECT_TRUE(strip.sections[1].Complete);
    EXPECT_FALSE(strip.sections[1].Current);
    EXPECT_TRUE(strip.sections[2].Current);
    EXPECT_FALSE(strip.sections[3].Current);

    strip.Setup(2, 9);
    EXPECT_EQ(row.ChildCount(), 2u) << "a new level replaces the steps";
}

} // namespace
