// The font lays its glyphs out at load and rasterises them only when a renderer asks for the atlas:
// the layout must be the one the rasterising makes, glyph for glyph, or text would move the moment a
// window draws it.
#include "engine/render/Font.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace Engine;

std::filesystem::path FontFile() {
    const std::filesystem::path system = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    return std::filesystem::exists(system) ? system : std::filesystem::path{};
}

TEST(FontTest, RasterisingOnFirstUseKeepsEveryGlyphWhereItWasLaidOut) {
    const std::filesystem::path file = FontFile();
    if (file.empty()) GTEST_SKIP() << "no TrueType font on this machine";
    std::unique_ptr<Font> font = Font::LoadTrueType(file);
    ASSERT_NE(font, nullptr);
    EXPECT_FALSE(font->IsRasterised()) << "a font nobody draws is not rasterised";

    std::vector<uint32_t> codepoints;
    for (uint32_t c = 32; c < 256; ++c)
        codepoints.push_back(c);
    for (uint32_t c : {0x2022u, 0x2026u, 0x2192u, 0x2605u, 0x221Eu, 0x2713u, 0x4E2Du /* absent: '?' */})
        codepoints.push_back(c);
    std::vector<Glyph> laidOut;
    for (uint32_t c : codepoints)
        laidOut.push_back(font->Find(c));
    const float width = font->MeasureWidth("Stage 3/4  x12 \xE2\x80\xA2 1,250", 32);
    const float ascent = font->Ascent(), line = font->LineHeight();

    const std::vector<uint8_t>& atlas = font->AtlasPixels();
    EXPECT_TRUE(font->IsRasterised());
    ASSERT_EQ(atlas.size(), size_t(font->AtlasWidth()) * size_t(font->AtlasHeight()));
    size_t covered = 0;
    for (uint8_t v : atlas)
        covered += v > 0 ? 1 : 0;
    EXPECT_GT(covered, 10000u) << "the glyphs were not drawn";

    for (size_t i = 0; i < codepoints.size(); ++i) {
        SCOPED_TRACE(codepoints[i]);
        const Glyph& g = font->Find(codepoints[i]);
        const Glyph& was = laidOut[i];
        EXPECT_EQ(g.advance, was.advance);
        EXPECT_EQ(g.visible, was.visible);
        const float now[8] = {g.x0, g.y0, g.x1, g.y1, g.u0, g.v0, g.u1, g.v1};
        const float then[8] = {was.x0, was.y0, was.x1, was.y1, was.u0, was.v0, was.u1, was.v1};
        for (int k = 0; k < 8; ++k)
            EXPECT_EQ(now[k], then[k]) << "box and atlas place, value " << k;
    }
    EXPECT_EQ(font->MeasureWidth("Stage 3/4  x12 \xE2\x80\xA2 1,250", 32), width);
    EXPECT_EQ(font->Ascent(), ascent);
    EXPECT_EQ(font->LineHeight(), line);
    // Asked again, the same pixels.
    EXPECT_EQ(&font->AtlasPixels(), &atlas);
}

} // namespace
