/*
 * Turns a TrueType face into glyph metrics, atlas coordinates and coverage pixels, and finds
 * glyphs for text. Loading runs Pack without a pixel buffer and keeps the face's bytes; the first
 * request for the atlas runs Pack again with a buffer and then drops them. Both runs must use the
 * same sizes, ranges, padding and oversampling, or text already laid out would no longer match the
 * atlas. If no candidate file loads, a font of plain boxes takes over.
 */
#include "engine/render/Font.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>

#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>

namespace Engine {

namespace {
// Letters and symbols the texts use beyond Latin-1: the French oe ligatures, the typographic
// apostrophe, the euro sign, bullets, ellipsis, arrows, a star, infinity, a tick.
constexpr uint32_t kExtraCodepoints[] = {0x0152, 0x0153, 0x2019, 0x20AC, 0x2022, 0x2026, 0x2190,
                                         0x2191, 0x2192, 0x2193, 0x2605, 0x221E, 0x2713};
constexpr int kAtlasSize = 1024;
} // namespace

// Needs i < s.size(). The lead byte gives the number of continuation bytes, each of which adds six
// bits. For the euro sign, E2 82 AC: E2 announces two more bytes and leaves 2, then 82 makes it
// 0x82 and AC makes it 0x20AC, with i moved on by 3.
uint32_t DecodeUtf8(std::string_view s, size_t& i) {
    auto byte = [&](size_t k) { return static_cast<uint8_t>(s[k]); };
    uint8_t b0 = byte(i);
    if (b0 < 0x80) {
        ++i;
        return b0;
    }
    int extraBytes = (b0 & 0xE0) == 0xC0 ? 1 : (b0 & 0xF0) == 0xE0 ? 2 : (b0 & 0xF8) == 0xF0 ? 3 : -1;
    // The negative test comes first because the cast would turn -1 into a huge size. A sequence
    // cut off by the end of the text costs one byte, so decoding resumes at the byte after it.
    if (extraBytes < 0 || i + size_t(extraBytes) >= s.size()) {
        ++i;
        return 0xFFFD;
    }
    uint32_t cp = b0 & (0x3F >> extraBytes);
    for (int k = 1; k <= extraBytes; ++k) {
        uint8_t b = byte(i + size_t(k));
        if ((b & 0xC0) != 0x80) {
            // Stops on the byte that broke the sequence without consuming it, since it may itself
            // start a valid character.
            i += size_t(k);
            return 0xFFFD;
        }
        cp = (cp << 6) | (b & 0x3F);
    }
    i += size_t(extraBytes) + 1;
    return cp;
}

namespace {
// Sets each glyph's atlas place and metrics as rasterising would, without rasterising: the second
// half of stb_truetype's own packing with the glyph drawing left out.
bool LayOutRanges(stbtt_pack_context& pack, const stbtt_fontinfo& info, stbtt_pack_range* ranges, int count) {
    int n = 0;
    for (int i = 0; i < count; ++i)
        n += ranges[i].num_chars;
    // One rectangle per character, in range order; k below walks them in that same order across
    // both ranges.
    std::vector<stbrp_rect> rects(static_cast<size_t>(n));
    n = stbtt_PackFontRangesGatherRects(&pack, &info, ranges, count, rects.data());
    stbtt_PackFontRangesPackRects(&pack, rects.data(), n);
    bool all = true;
    int k = 0, missing = -1;
    for (int i = 0; i < count; ++i) {
        const float scale = stbtt_ScaleForPixelHeight(&info, ranges[i].font_size);
        const int hOver = ranges[i].h_oversample, vOver = ranges[i].v_oversample;
        const float recipH = 1.0f / float(hOver), recipV = 1.0f / float(vOver);
        const float subX = stbtt__oversample_shift(hOver), subY = stbtt__oversample_shift(vOver);
        for (int j = 0; j < ranges[i].num_chars; ++j, ++k) {
            stbrp_rect& r = rects[size_t(k)];
            stbtt_packedchar& bc = ranges[i].chardata_for_range[j];
            if (r.was_packed && r.w != 0 && r.h != 0) {
                const int codepoint = ranges[i].array_of_unicode_codepoints
                                          ? ranges[i].array_of_unicode_codepoints[j]
                                          : ranges[i].first_unicode_codepoint_in_range + j;
                const int glyph = stbtt_FindGlyphIndex(&info, codepoint);
                const stbrp_coord pad = stbrp_coord(pack.padding);
                // The packed rectangle includes the padding on its left and top, so it is trimmed
                // to the glyph's own area before the atlas coordinates are taken.
                r.x += pad, r.y += pad, r.w -= pad, r.h -= pad;
                int advance = 0, lsb = 0, x0 = 0, y0 = 0, x1 = 0, y1 = 0;
                stbtt_GetGlyphHMetrics(&info, glyph, &advance, &lsb);
                // The box is measured at the oversampled scale, so the offsets below are
                // multiplied by the reciprocal to return to baked pixels. At 2x, an x0 of 6
                // becomes 3, and subX (-0.25) makes it 2.75.
                stbtt_GetGlyphBitmapBox(&info, glyph, scale * float(hOver), scale * float(vOver), &x0, &y0,
                                        &x1, &y1);
                bc.x0 = stbtt_int16(r.x), bc.y0 = stbtt_int16(r.y);
                bc.x1 = stbtt_int16(r.x + r.w), bc.y1 = stbtt_int16(r.y + r.h);
                bc.xadvance = scale * float(advance);
                bc.xoff = float(x0) * recipH + subX;
                bc.yoff = float(y0) * recipV + subY;
                bc.xoff2 = float(x0 + r.w) * recipH + subX;
                bc.yoff2 = float(y0 + r.h) * recipV + subY;
                if (glyph == 0) missing = j;
            } else if (r.was_packed && r.w == 0 && r.h == 0 && missing >= 0) {
                bc = ranges[i].chardata_for_range[missing];
            } else {
                // The pass carries on after a failure so that the characters that did fit still
                // get their places.
                all = false;
            }
        }
    }
    return all;
}
} // namespace

// Expects a face that stbtt_InitFont has already accepted, as the result is not checked here. A
// non-null `pixels` must hold kAtlasSize squared bytes.
bool Font::Pack(const std::vector<unsigned char>& face, uint8_t* pixels) {
    stbtt_fontinfo info;
    stbtt_InitFont(&info, face.data(), stbtt_GetFontOffsetForIndex(face.data(), 0));
    constexpr int kLatinCount = 256 - 32;
    constexpr int kExtraCount = int(std::size(kExtraCodepoints));
    std::vector<stbtt_packedchar> latinChars(kLatinCount), extraChars(kExtraCount);
    std::vector<int> extraList(std::begin(kExtraCodepoints), std::end(kExtraCodepoints));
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
    // A stride of 0 means tightly packed rows, and the padding of 2 keeps neighbouring glyphs
    // apart when the atlas is sampled with filtering.
    if (!stbtt_PackBegin(&pack, pixels, kAtlasSize, kAtlasSize, 0, 2, nullptr)) return false;
    stbtt_PackSetOversampling(&pack, 2, 2);
    const bool packed = pixels ? stbtt_PackFontRanges(&pack, face.data(), 0, ranges, 2) != 0
                               : LayOutRanges(pack, info, ranges, 2);
    stbtt_PackEnd(&pack);

    int asc = 0, desc = 0, gap = 0;
    stbtt_GetFontVMetrics(&info, &asc, &desc, &gap);
    float scale = stbtt_ScaleForPixelHeight(&info, bakeSize);
    ascent = float(asc) * scale;
    descent = float(desc) * scale;
    lineGap = float(gap) * scale;

    // The pen starts at 0, so x ends up as the advance. stb's y points down, so the box is negated
    // and its ends swapped: q.y0 = -30 and q.y1 = 8 become y0 = -8 and y1 = 30.
    auto toGlyph = [&](const std::vector<stbtt_packedchar>& chars, int index) {
        float x = 0, y = 0;
        stbtt_aligned_quad q;
        stbtt_GetPackedQuad(chars.data(), kAtlasSize, kAtlasSize, index, &x, &y, &q, 0);
        Glyph g;
        g.advance = x;
        g.x0 = q.x0, g.x1 = q.x1, g.y0 = -q.y1, g.y1 = -q.y0;
        g.u0 = q.s0, g.v0 = q.t0, g.u1 = q.s1, g.v1 = q.t1;
        g.visible = q.x1 > q.x0 && q.y1 > q.y0;
        return g;
    };
    // Both tables are rebuilt from scratch because Pack runs a second time for rasterising;
    // without the clearing, `extra` would hold its entries twice. Slots 0 to 31 stay blank.
    latin.assign(256, Glyph{});
    for (int i = 0; i < kLatinCount; ++i)
        latin[size_t(32 + i)] = toGlyph(latinChars, i);
    extra.clear();
    for (int i = 0; i < kExtraCount; ++i)
        extra.emplace_back(kExtraCodepoints[i], toGlyph(extraChars, i));
    return packed;
}

std::unique_ptr<Font> Font::LoadTrueType(const std::filesystem::path& file, float bakeSize) {
    // Opened at the end so that tellg yields the file size. A failed tellg gives -1, which is
    // clamped to 0 and ends as an empty face, reported below.
    std::ifstream in(file, std::ios::binary | std::ios::ate);
    if (!in) {
        Log::ErrorIn(file.string(), "cannot read font file");
        return nullptr;
    }
    // In one read: byte by byte through a stream iterator costs more than laying the glyphs out.
    std::vector<unsigned char> face(size_t(std::max<std::streamoff>(in.tellg(), 0)));
    in.seekg(0);
    if (!in.read(reinterpret_cast<char*>(face.data()), std::streamsize(face.size()))) face.clear();
    stbtt_fontinfo info;
    if (face.empty() || !stbtt_InitFont(&info, face.data(), stbtt_GetFontOffsetForIndex(face.data(), 0))) {
        Log::ErrorIn(file.string(), "not a TrueType font");
        return nullptr;
    }
    std::unique_ptr<Font> font(new Font());
    font->bakeSize = bakeSize;
    font->atlasWidth = font->atlasHeight = kAtlasSize;
    if (!font->Pack(face, nullptr))
        Log::WarningIn(file.string(), "font atlas is full; some glyphs are missing");
    // Kept for the later rasterising; a non-empty `ttf` is also what marks the atlas as not yet
    // drawn.
    font->ttf = std::move(face);
    return font;
}

const std::vector<uint8_t>& Font::AtlasPixels() const {
    // The first call changes the font although the method is const, so it must not overlap other
    // use of the font on another thread. The fixed-pitch font never has face bytes and returns its
    // single pixel directly.
    if (!ttf.empty()) {
        atlas.assign(size_t(atlasWidth) * size_t(atlasHeight), 0);
        // The same packing again, drawing this time; the metrics come out as they were laid out.
        const_cast<Font*>(this)->Pack(ttf, atlas.data());
        ttf.clear();
        ttf.shrink_to_fit();
    }
    return atlas;
}

std::unique_ptr<Font> Font::LoadDefault(const std::filesystem::path& dataDir) {
    std::vector<std::filesystem::path> candidates;
    if (const char* env = std::getenv("WAVECITY_FONT")) candidates.emplace_back(env);
    if (!dataDir.empty()) candidates.push_back(dataDir / "fonts" / "DejaVuSans.ttf");
    candidates.emplace_back("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    for (const auto& path : candidates) {
        std::error_code ec;
        if (!std::filesystem::exists(path, ec)) continue;
        // A file that exists but fails to load has logged its error, and the next candidate is
        // tried.
        if (auto font = LoadTrueType(path)) return font;
    }
    Log::Warning("no font file found; text is drawn with a fixed-pitch stand-in");
    return FixedPitch();
}

std::unique_ptr<Font> Font::FixedPitch(float bakeSize) {
    std::unique_ptr<Font> font(new Font());
    font->fixed = true;
    font->bakeSize = bakeSize;
    font->ascent = bakeSize * 0.8f;
    font->descent = -bakeSize * 0.2f;
    font->lineGap = bakeSize * 0.1f;
    font->atlasWidth = font->atlasHeight = 1;
    // One fully covered pixel is enough: each box stretches it over its whole quad, which draws
    // solid.
    font->atlas.assign(1, 255);
    font->latin.assign(256, Glyph{});
    for (uint32_t c = 32; c < 256; ++c) {
        Glyph& g = font->latin[c];
        // At a bake size of 40 each character advances 24 and its box spans 3.2 to 20.8 across and
        // 0 to 28 up. Spaces keep the advance but stay invisible.
        g.advance = bakeSize * 0.6f;
        if (c == ' ' || c == 0xA0) continue;
        g.x0 = bakeSize * 0.08f, g.x1 = bakeSize * 0.52f, g.y0 = 0, g.y1 = bakeSize * 0.7f;
        g.u0 = 0, g.v0 = 0, g.u1 = 1, g.v1 = 1;
        g.visible = true;
    }
    return font;
}

const Glyph& Font::Find(uint32_t cp) const {
    // An invisible glyph with an advance is a space and counts as found; a slot with neither falls
    // through to the list and then to '?'.
    if (cp < latin.size() && (latin[cp].visible || latin[cp].advance > 0)) return latin[cp];
    for (const auto& [code, glyph] : extra)
        if (code == cp) return glyph;
    return latin['?'];
}

bool Font::Has(uint32_t cp) const {
    return cp == '?' || &Find(cp) != &latin['?'];
}

float Font::MeasureWidth(std::string_view text, float size) const {
    float w = 0;
    // No increment here: DecodeUtf8 moves i by at least one byte, even on malformed input, so the
    // loop ends.
    for (size_t i = 0; i < text.size();)
        w += Find(DecodeUtf8(text, i)).advance;
    // Advances are summed at the baked size and scaled once: ten fixed-pitch characters baked at
    // 40 sum to 240, which gives 120 at size 20.
    return w * size / bakeSize;
}

} // namespace Engine
