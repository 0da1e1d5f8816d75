/*
 * Bakes a TrueType file into a one-channel glyph atlas with metrics, or builds a font of plain
 * boxes when no file loads. Latin-1 glyphs sit in a table indexed by code point, and the few extra
 * symbols in a short list searched in turn. Text is decoded from UTF-8 one code point at a time
 * and looked up through Find, which falls back to '?'. All metrics are stored at the bake size,
 * and callers scale them to the size they draw.
 */
#include "engine/render/Font.h"

#include "engine/core/Log.h"

#include <cstdlib>
#include <fstream>
#include <iterator>

#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>

namespace Engine {

namespace {
// Symbols the interface uses beyond Latin-1: bullets, ellipsis, arrows, a star, infinity.
constexpr uint32_t kExtraCodepoints[] = {0x2022, 0x2026, 0x2190, 0x2191, 0x2192,
                                         0x2193, 0x2605, 0x221E, 0x2713};
constexpr int kAtlasSize = 1024;
} // namespace

// Decodes the code point at `i` and moves `i` past it; `i` must be inside the text. Every path
// advances by at least one byte, so a loop over malformed text still ends. Malformed input yields
// U+FFFD. Example: C3 A9 keeps 3 from the lead byte, then (3 << 6) | 0x29 gives 0xE9.
uint32_t DecodeUtf8(std::string_view s, size_t& i) {
    auto byte = [&](size_t k) { return static_cast<uint8_t>(s[k]); };
    uint8_t b0 = byte(i);
    if (b0 < 0x80) {
        ++i;
        return b0;
    }
    int extraBytes = (b0 & 0xE0) == 0xC0 ? 1 : (b0 & 0xF0) == 0xE0 ? 2 : (b0 & 0xF8) == 0xF0 ? 3 : -1;
    // A stray continuation byte, or a sequence cut off by the end of the text, costs one byte
    // only; decoding resumes at the next.
    if (extraBytes < 0 || i + size_t(extraBytes) >= s.size()) {
        ++i;
        return 0xFFFD;
    }
    uint32_t cp = b0 & (0x3F >> extraBytes);
    for (int k = 1; k <= extraBytes; ++k) {
        uint8_t b = byte(i + size_t(k));
        if ((b & 0xC0) != 0x80) {
            // Stops on the offending byte without consuming it, since it may begin a valid
            // character.
            i += size_t(k);
            return 0xFFFD;
        }
        cp = (cp << 6) | (b & 0x3F);
    }
    i += size_t(extraBytes) + 1;
    return cp;
}

std::unique_ptr<Font> Font::LoadTrueType(const std::filesystem::path& file, float bakeSize) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        Log::ErrorIn(file.string(), "cannot read font file");
        return nullptr;
    }
    // The font info and the packer read from this buffer without copying it, so it must live until
    // the last stbtt call that uses the font data.
    std::vector<unsigned char> ttf((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    stbtt_fontinfo info;
    if (ttf.empty() || !stbtt_InitFont(&info, ttf.data(), stbtt_GetFontOffsetForIndex(ttf.data(), 0))) {
        Log::ErrorIn(file.string(), "not a TrueType font");
        return nullptr;
    }
    std::unique_ptr<Font> font(new Font());
    font->bakeSize = bakeSize;
    font->atlasWidth = font->atlasHeight = kAtlasSize;
    font->atlas.assign(size_t(kAtlasSize) * kAtlasSize, 0);

    constexpr int kLatinCount = 256 - 32;
    constexpr int kExtraCount = int(std::size(kExtraCodepoints));
    std::vector<stbtt_packedchar> latinChars(kLatinCount), extraChars(kExtraCount);
    std::vector<int> extraList(std::begin(kExtraCodepoints), std::end(kExtraCodepoints));
    // Zeroed so that the first range has no code point array, which makes stb take consecutive
    // codes from 32; the second range lists its codes explicitly.
    stbtt_pack_range ranges[2] = {};
    ranges[0].font_size = bakeSize;
    ranges[0].first_unicode_codepoint_in_range = 32;
    ranges[0].num_chars = kLatinCount;
    ranges[0].chardata_for_range = latinChars.data();
    ranges[1].font_size = bakeSize;
    ranges[1].array_of_unicode_codepoints = extraList.data();
    ranges[1].num_chars = kExtraCount;
    ranges[1].chardata_for_range = extraChars.data();

    stbtt_pack_context pack;
    if (!stbtt_PackBegin(&pack, font->atlas.data(), kAtlasSize, kAtlasSize, 0, 2, nullptr)) {
        Log::ErrorIn(file.string(), "cannot bake font atlas");
        return nullptr;
    }
    // Has to be set before packing. Each glyph is rasterised at twice the resolution both ways,
    // taking about four times the atlas area, while its quad keeps bake-size units.
    stbtt_PackSetOversampling(&pack, 2, 2);
    int packed = stbtt_PackFontRanges(&pack, ttf.data(), 0, ranges, 2);
    stbtt_PackEnd(&pack);
    // A full atlas is not fatal: the font is still returned with the glyphs that fitted.
    if (!packed) Log::WarningIn(file.string(), "font atlas is full; some glyphs are missing");

    int asc = 0, desc = 0, gap = 0;
    stbtt_GetFontVMetrics(&info, &asc, &desc, &gap);
    float scale = stbtt_ScaleForPixelHeight(&info, bakeSize);
    font->ascent = float(asc) * scale;
    font->descent = float(desc) * scale;
    font->lineGap = float(gap) * scale;

    auto toGlyph = [&](const std::vector<stbtt_packedchar>& chars, int index) {
        float x = 0, y = 0;
        stbtt_aligned_quad q;
        // The call moves x on by the glyph's advance, so starting from 0 leaves the advance in x.
        // The final 0 keeps fractional positions instead of snapping to whole pixels.
        stbtt_GetPackedQuad(chars.data(), kAtlasSize, kAtlasSize, index, &x, &y, &q, 0);
        Glyph g;
        g.advance = x;
        // stb's y grows downward and the glyph's grows upward, so the edges are negated and
        // swapped: a box from -12 to 3 becomes y0 = -3, y1 = 12. The v coordinates are not
        // swapped, so v0 belongs to the top edge, y1.
        g.x0 = q.x0, g.x1 = q.x1, g.y0 = -q.y1, g.y1 = -q.y0;
        g.u0 = q.s0, g.v0 = q.t0, g.u1 = q.s1, g.v1 = q.t1;
        g.visible = q.x1 > q.x0 && q.y1 > q.y0;
        return g;
    };
    font->latin.assign(256, Glyph{});
    for (int i = 0; i < kLatinCount; ++i)
        font->latin[size_t(32 + i)] = toGlyph(latinChars, i);
    for (int i = 0; i < kExtraCount; ++i)
        font->extra.emplace_back(kExtraCodepoints[i], toGlyph(extraChars, i));
    return font;
}

// Tries the environment variable, then the data folder, then the system path. A file that exists
// but does not load passes the turn to the next candidate, and the result is never null.
std::unique_ptr<Font> Font::LoadDefault(const std::filesystem::path& dataDir) {
    std::vector<std::filesystem::path> candidates;
    if (const char* env = std::getenv("WAVECITY_FONT")) candidates.emplace_back(env);
    if (!dataDir.empty()) candidates.push_back(dataDir / "fonts" / "DejaVuSans.ttf");
    candidates.emplace_back("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    for (const auto& path : candidates) {
        std::error_code ec;
        // The error_code overload reports a path that cannot be checked as absent instead of
        // throwing.
        if (!std::filesystem::exists(path, ec)) continue;
        if (auto font = LoadTrueType(path)) return font;
    }
    Log::Warning("no font file found; text is drawn with a fixed-pitch stand-in");
    return FixedPitch();
}

// The atlas is a single fully covered texel, so each visible character draws as a solid box. At
// bake size 10 the advance is 6 and the box runs from 0.8 to 5.2, 7 high.
std::unique_ptr<Font> Font::FixedPitch(float bakeSize) {
    std::unique_ptr<Font> font(new Font());
    font->fixed = true;
    font->bakeSize = bakeSize;
    font->ascent = bakeSize * 0.8f;
    font->descent = -bakeSize * 0.2f;
    font->lineGap = bakeSize * 0.1f;
    font->atlasWidth = font->atlasHeight = 1;
    font->atlas.assign(1, 255);
    font->latin.assign(256, Glyph{});
    for (uint32_t c = 32; c < 256; ++c) {
        Glyph& g = font->latin[c];
        g.advance = bakeSize * 0.6f;
        if (c == ' ' || c == 0xA0) continue;
        g.x0 = bakeSize * 0.08f, g.x1 = bakeSize * 0.52f, g.y0 = 0, g.y1 = bakeSize * 0.7f;
        g.u0 = 0, g.v0 = 0, g.u1 = 1, g.v1 = 1;
        g.visible = true;
    }
    return font;
}

const Glyph& Font::Find(uint32_t cp) const {
    // An advance alone is enough, which lets spaces through; control codes have neither box nor
    // advance and end up as '?'.
    if (cp < latin.size() && (latin[cp].visible || latin[cp].advance > 0)) return latin[cp];
    for (const auto& [code, glyph] : extra)
        if (code == cp) return glyph;
    return latin['?'];
}

float Font::MeasureWidth(std::string_view text, float size) const {
    float w = 0;
    for (size_t i = 0; i < text.size();)
        w += Find(DecodeUtf8(text, i)).advance;
    // Advances are in bake-size units, so the sum is scaled once: at half the bake size the width
    // halves.
    return w * size / bakeSize;
}

} // namespace Engine
