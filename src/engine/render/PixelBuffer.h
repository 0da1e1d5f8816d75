#pragma once
// An RGBA8 picture in memory, top row first: screenshots, and what tests read back from a frame.
#include "engine/math/Color.h"

#include <cstdint>
#include <filesystem>
#include <vector>

namespace Engine {

struct Rgba8 {
    uint8_t r = 0, g = 0, b = 0, a = 0;
    constexpr bool operator==(const Rgba8&) const = default;
};

class PixelBuffer {
public:
    PixelBuffer() = default;
    PixelBuffer(int width, int height);

    int Width() const { return width; }
    int Height() const { return height; }
    bool Empty() const { return width <= 0 || height <= 0; }
    // (0, 0) is the top-left pixel; out-of-range reads give transparent black.
    Rgba8 At(int x, int y) const;
    void Set(int x, int y, Rgba8 c);
    uint8_t* Data() { return pixels.data(); }
    const uint8_t* Data() const { return pixels.data(); }
    // Turns the rows upside down (OpenGL reads the bottom row first).
    void FlipRows();
    // Counts pixels whose colour lies within `tolerance` (per channel, 0..255) of `c`.
    int CountNear(Rgba8 c, int tolerance) const;
    // The number of distinct colours, capped at `limit` (a blank frame has one).
    int DistinctColors(int limit = 64) const;

    // Writes a PNG; logs the path and returns false when it cannot.
    bool WritePng(const std::filesystem::path& file) const;

    static Rgba8 ToRgba8(const Color& c);
    static bool Near(Rgba8 a, Rgba8 b, int tolerance);

private:
    int width = 0, height = 0;
    std::vector<uint8_t> pixels;
};

} // namespace Engine
