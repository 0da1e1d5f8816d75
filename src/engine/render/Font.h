#pragma once
// The overlay font: a TrueType face laid out at start (the metrics the interface lays text out by,
// and where each glyph sits in the coverage atlas) and rasterised into the atlas only when a renderer
// first asks for its pixels, which a headless run never does. Metrics are in atlas pixels at the baked size,
// y up from the baseline; scale them by size / BakeSize() for other sizes. Where no font file can be found (a
// bare headless machine) a fixed-pitch stand-in keeps layout working; its glyphs draw as plain boxes.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string_view>
#include <vector>

namespace Engine {

struct Glyph {
    float advance = 0;
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0; // box relative to the pen on the baseline, y up
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0; // atlas coordinates (v down, as the atlas is stored)
    bool visible = false;                 // false for spaces
};

// Decodes one UTF-8 code point at `i` and moves past it; malformed bytes read as U+FFFD.
uint32_t DecodeUtf8(std::string_view text, size_t& i);

class Font {
public:
    // Bakes Latin-1 and a few symbols at `bakeSize` pixels; nothing (and a logged error) when the
    // file cannot be read or parsed.
    static std::unique_ptr<Font> LoadTrueType(const std::filesystem::path& file, float bakeSize = 40);
    // The game's font: $WAVECITY_FONT, then data/fonts/, then the system's DejaVu Sans; the
    // fixed-pitch stand-in when none is there.
    static std::unique_ptr<Font> LoadDefault(const std::filesystem::path& dataDir = {});
    static std::unique_ptr<Font> FixedPitch(float bakeSize = 40);

    float BakeSize() const { return bakeSize; }
    float Ascent() const { return ascent; }   // above the baseline, > 0
    float Descent() const { return descent; } // below the baseline, < 0
    float LineHeight() const { return ascent - descent + lineGap; }
    bool IsFixedPitch() const { return fixed; }

    // The glyph of a code point, or of '?' when the font lacks it.
    const Glyph& Find(uint32_t codepoint) const;
    // Whether the font draws the code point itself rather than the '?' that stands in for it.
    bool Has(uint32_t codepoint) const;
    // Width of a line of UTF-8 text at `size` pixels (no markup, no line breaks).
    float MeasureWidth(std::string_view text, float size) const;

    int AtlasWidth() const { return atlasWidth; }
    int AtlasHeight() const { return atlasHeight; }
    // One coverage byte per pixel; the glyphs are rasterised on the first call.
    const std::vector<uint8_t>& AtlasPixels() const;
    bool IsRasterised() const { return ttf.empty(); }

private:
    Font() = default;
    // Places the glyphs in the atlas and sets their metrics; rasterises them into `pixels` too unless
    // it is null. False when the atlas is full.
    bool Pack(const std::vector<unsigned char>& face, uint8_t* pixels);
    float bakeSize = 40, ascent = 0, descent = 0, lineGap = 0;
    bool fixed = false;
    int atlasWidth = 0, atlasHeight = 0;
    // Filled when rasterised; until then the face's file, which the rasterising reads.
    mutable std::vector<uint8_t> atlas;
    mutable std::vector<unsigned char> ttf;
    // Code points 0..255 directly, a few more by search.
    std::vector<Glyph> latin;
    std::vector<std::pair<uint32_t, Glyph>> extra;
};

} // namespace Engine
