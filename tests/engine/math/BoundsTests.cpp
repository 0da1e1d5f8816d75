/*
 * Checks the edge rules of the two box types. Bounds is built from a centre and a full size and
 * includes its faces; Rect is built from a corner and a size and leaves out its upper edges.
 */
#include "engine/math/Bounds.h"

#include <gtest/gtest.h>

using namespace Engine;

namespace {

TEST(Bounds, ContainsIntersectsAndEncapsulates) {
    // The half sizes are 1, 2 and 3.
    Bounds b({0, 0, 0}, {2, 4, 6});
    EXPECT_EQ(b.Min(), Vector3(-1, -2, -3));
    EXPECT_EQ(b.Max(), Vector3(1, 2, 3));
    EXPECT_TRUE(b.Contains({1, 2, 3})); // faces included
    EXPECT_FALSE(b.Contains({1.01f, 0, 0}));
    EXPECT_TRUE(b.Intersects(Bounds({2, 0, 0}, {2, 2, 2}))); // touching
    EXPECT_FALSE(b.Intersects(Bounds({2.5f, 0, 0}, {2, 2, 2})));
    EXPECT_FALSE(b.Intersects(Bounds({0, 0, 4.5f}, {1, 1, 2})));

    // Only the upper x moves, from 1 to 5, so the centre shifts to (-1 + 5) / 2 = 2.
    b.Encapsulate(Vector3(5, 0, 0));
    EXPECT_EQ(b.Min(), Vector3(-1, -2, -3));
    EXPECT_EQ(b.Max(), Vector3(5, 2, 3));
    EXPECT_EQ(b.center, Vector3(2, 0, 0));
    b.Encapsulate(Bounds::FromMinMax({-4, 0, 0}, {0, 10, 1}));
    EXPECT_EQ(b.Min(), Vector3(-4, -2, -3));
    EXPECT_EQ(b.Max(), Vector3(5, 10, 3));
}

TEST(Rect, HalfOpenContainmentAndCentre) {
    Rect r(10, 20, 100, 50);
    EXPECT_EQ(r.Center(), Vector2(60, 45));
    EXPECT_TRUE(r.Contains({10, 20}));
    EXPECT_FALSE(r.Contains({110, 30})); // upper edge excluded
    EXPECT_FALSE(r.Contains({50, 70}));
    EXPECT_TRUE(r.Contains({109.9f, 69.9f}));
    // Shares the edge x = 110 with `r`; unlike touching Bounds, touching Rects do not overlap.
    Rect right = Rect::MinMax(110, 20, 200, 70);
    EXPECT_FALSE(r.Overlaps(right));
    EXPECT_TRUE(r.Overlaps(Rect(100, 60, 20, 20)));
}

} // namespace
