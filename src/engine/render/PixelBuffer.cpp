/*
 * Holds a picture as one flat byte array, four bytes per pixel and row after row, with
 * bounds-checked pixel access, colour counting, a vertical flip and PNG output. Pixel (x, y)
 * starts at byte (y * width + x) * 4, and the methods rely on that layout. Near, CountNear and
 * DistinctColors compare red, green and blue only, so alpha never makes two pixels differ there.
 */
#include "engine/render/PixelBuffer.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <cstdlib>

// Static so that another part of the program may embed the same single-file library.
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace Engine {

// Negative sizes become 0. The byte count uses the clamped members, which works because the header
// declares width and height ahead of pixels.
PixelBuffer::PixelBuffer(int w, int h)
    : width(std::max(0, w)), height(std::max(0, h)), pixels(size_t(width) * size_t(height) * 4, 0) {}

Rgba8 PixelBuffer::At(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return {};
    const uint8_t* p = &pixels[(size_t(y) * size_t(width) + size_t(x)) * 4];
    return {p[0], p[1], p[2], p[3]};
}

void PixelBuffer::Set(int x, int y, Rgba8 c) {
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    uint8_t* p = &pixels[(size_t(y) * size_t(width) + size_t(x)) * 4];
    p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
}

void PixelBuffer::FlipRows() {
    size_t stride = size_t(width) * 4;
    // Each upper row swaps with its mirror: of 5 rows, 0 trades with 4 and 1 with 3, while row 2
    // stays.
    for (int y = 0; y < height / 2; ++y)
        std::swap_ranges(pixels.begin() + long(size_t(y) * stride),
                         pixels.begin() + long(size_t(y + 1) * stride),
                         pixels.begin() + long(size_t(height - 1 - y) * stride));
}

bool PixelBuffer::Near(Rgba8 a, Rgba8 b, int t) {
    return std::abs(a.r - b.r) <= t && std::abs(a.g - b.g) <= t && std::abs(a.b - b.b) <= t;
}

int PixelBuffer::CountNear(Rgba8 c, int tolerance) const {
    int n = 0;
    for (size_t i = 0; i < pixels.size(); i += 4)
        if (Near({pixels[i], pixels[i + 1], pixels[i + 2], pixels[i + 3]}, c, tolerance)) ++n;
    return n;
}

int PixelBuffer::DistinctColors(int limit) const {
    std::vector<uint32_t> seen;
    // Stops once limit colours are found, which also bounds the linear search through seen.
    for (size_t i = 0; i < pixels.size() && int(seen.size()) < limit; i += 4) {
        uint32_t v = uint32_t(pixels[i]) | uint32_t(pixels[i + 1]) << 8 | uint32_t(pixels[i + 2]) << 16;
        if (std::find(seen.begin(), seen.end(), v) == seen.end()) seen.push_back(v);
    }
    return int(seen.size());
}

bool PixelBuffer::WritePng(const std::filesystem::path& file) const {
    if (Empty()) {
        Log::ErrorIn(file.string(), "no picture to write");
        return false;
    }
    if (!stbi_write_png(file.string().c_str(), width, height, 4, pixels.data(), width * 4)) {
        Log::ErrorIn(file.string(), "cannot write PNG");
        return false;
    }
    return true;
}

Rgba8 PixelBuffer::ToRgba8(const Color& c) {
    // Adding 0.5 rounds to the nearest step instead of truncating: 0.5 gives 127.5 + 0.5 = 128,
    // and anything above 1 gives 255.
    auto ch = [](float v) { return uint8_t(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    return {ch(c.r), ch(c.g), ch(c.b), ch(c.a)};
}

} // namespace Engine
