#include "engine/math/Perlin.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>

using namespace Engine;

namespace {

TEST(Perlin, HalfOnTheLattice) {
    for (int x = -300; x <= 300; x += 37)
        for (int y = -300; y <= 300; y += 41)
            EXPECT_EQ(PerlinNoise(float(x), float(y)), 0.5f) << x << "," << y;
}

TEST(Perlin, StaysInRangeAndUsesIt) {
    float lo = 1, hi = 0;
    double sum = 0;
    int n = 0;
    for (int i = 0; i < 400; ++i)
        for (int j = 0; j < 400; ++j) {
            float v = PerlinNoise(i * 0.173f - 30, j * 0.219f + 11);
            ASSERT_GE(v, 0.0f);
            ASSERT_LE(v, 1.0f);
            lo = std::fmin(lo, v), hi = std::fmax(hi, v);
            sum += v, ++n;
        }
    EXPECT_LT(lo, 0.2f);
    EXPECT_GT(hi, 0.8f);
    EXPECT_NEAR(sum / n, 0.5, 0.05);
}

TEST(Perlin, SmoothAcrossCellBorders) {
    // A step of 1e-3 changes the value by a bounded amount, also across integer borders.
    const float h = 1e-3f;
    for (int i = 0; i < 2000; ++i) {
        float x = -50 + i * 0.0517f, y = 13 - i * 0.0311f;
        float v = PerlinNoise(x, y);
        EXPECT_LT(std::fabs(PerlinNoise(x + h, y) - v), 4 * h) << x << "," << y;
        EXPECT_LT(std::fabs(PerlinNoise(x, y + h) - v), 4 * h) << x << "," << y;
    }
    EXPECT_LT(std::fabs(PerlinNoise(3 - 1e-4f, 7.3f) - PerlinNoise(3 + 1e-4f, 7.3f)), 1e-3f);
}

TEST(Perlin, SameValuesOnEveryBuild) {
    // Fixed values: a change in the permutation, the gradients or the fade would move the map's zones
    // and cell seeds, so these are pinned.
    struct Sample {
        float x, y;
        uint32_t bits;
    };
    const Sample samples[] = {
        {0.5f, 0.5f, 0x3ee00000u},     {1.25f, 3.75f, 0x3e933070u},   {-7.3f, 2.9f, 0x3f2deca8u},
        {100.1f, -42.7f, 0x3ea7f91cu}, {-99.95f, 99.9f, 0x3ee69199u}, {255.9f, 255.9f, 0x3f192818u},
        {3.3f, -0.01f, 0x3f2ebfa6u},   {12.5f, 80.25f, 0x3f361000u},
    };
    for (const Sample& s : samples) {
        float v = PerlinNoise(s.x, s.y);
        uint32_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        EXPECT_EQ(bits, s.bits) << s.x << "," << s.y << " gave " << v;
    }
}

TEST(Perlin, VariesBetweenCells) {
    // Not a constant: neighbouring cell centres differ.
    int distinct = 0;
    for (int i = 0; i < 20; ++i)
        if (PerlinNoise(i + 0.5f, 0.5f) != PerlinNoise(i + 1.5f, 0.5f)) ++distinct;
    EXPECT_GT(distinct, 15);
    // Far coordinates and negative ones work.
    float far = PerlinNoise(-1000.37f * 0.1f, 999.61f * 0.1f);
    EXPECT_GE(far, 0.0f);
    EXPECT_LE(far, 1.0f);
    EXPECT_EQ(PerlinNoise(1e9f, 1e9f), 0.5f); // integral at that size
}

} // namespace
