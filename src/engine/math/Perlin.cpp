#include "engine/math/Perlin.h"

#include <array>
#include <cmath>
#include <cstdint>

namespace Engine {

namespace {

// The lattice hash: a shuffle of 0..255 made at compile time with a fixed integer generator, repeated
// once so that perm[perm[x] + y] needs no wrap.
constexpr std::array<uint8_t, 512> MakePermutation() {
    std::array<uint8_t, 256> p{};
    for (int i = 0; i < 256; ++i)
        p[i] = static_cast<uint8_t>(i);
    uint32_t state = 0x2545F491u;
    for (int i = 255; i > 0; --i) {
        state ^= state << 13, state ^= state >> 17, state ^= state << 5; // xorshift32
        int j = static_cast<int>(state % static_cast<uint32_t>(i + 1));
        uint8_t t = p[i];
        p[i] = p[j], p[j] = t;
    }
    std::array<uint8_t, 512> doubled{};
    for (int i = 0; i < 512; ++i)
        doubled[i] = p[i & 255];
    return doubled;
}

constexpr std::array<uint8_t, 512> kPerm = MakePermutation();

// Dot product of the corner's gradient with the offset from that corner. Gradients are the four
// diagonals and the four axes; with them the sum stays within [-1, 1].
float Grad(uint8_t hash, float x, float y) {
    switch (hash & 7) {
    case 0:
        return x + y;
    case 1:
        return -x + y;
    case 2:
        return x - y;
    case 3:
        return -x - y;
    case 4:
        return x;
    case 5:
        return -x;
    case 6:
        return y;
    default:
        return -y;
    }
}

// 6t^5 - 15t^4 + 10t^3: flat first and second derivatives at the lattice, so cells join smoothly.
float Fade(float t) {
    return t * t * t * (t * (t * 6 - 15) + 10);
}

float Blend(float a, float b, float t) {
    return a + (b - a) * t;
}

} // namespace

float PerlinNoise(float x, float y) {
    if (!std::isfinite(x) || !std::isfinite(y)) return 0.5f;
    float fx = std::floor(x), fy = std::floor(y);
    // Wrap in double so that huge coordinates cannot overflow the integer conversion.
    int xi = static_cast<int>(std::fmod(static_cast<double>(fx), 256.0) + 256.0) & 255;
    int yi = static_cast<int>(std::fmod(static_cast<double>(fy), 256.0) + 256.0) & 255;
    float dx = x - fx, dy = y - fy;
    float u = Fade(dx), v = Fade(dy);
    uint8_t aa = kPerm[kPerm[xi] + yi], ab = kPerm[kPerm[xi] + yi + 1];
    uint8_t ba = kPerm[kPerm[xi + 1] + yi], bb = kPerm[kPerm[xi + 1] + yi + 1];
    float bottom = Blend(Grad(aa, dx, dy), Grad(ba, dx - 1, dy), u);
    float top = Blend(Grad(ab, dx, dy - 1), Grad(bb, dx - 1, dy - 1), u);
    float n = Blend(bottom, top, v);
    float value = 0.5f + 0.5f * n;
    return value < 0 ? 0.0f : (value > 1 ? 1.0f : value);
}

} // namespace Engine
