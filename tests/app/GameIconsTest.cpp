// The game's icons as a player meets them: every item, weapon, pet, buff and special attack that the
// shipped data names shows a picture drawn from a model of its own, never a plain patch, and two
// different things never share one picture.
#include "ui/levelup/GameIcons.h"
#include "HeadlessSession.h"
#include "app/GameHost.h"
#include "engine/app/AppRunner.h"
#include "engine/core/Log.h"
#include "engine/render/PixelBuffer.h"
#include "engine/render/Texture.h"
#include "engine/ui/Canvas.h"
#include "support/TempDir.h"
#include "support/TestData.h"
#include "ui/hud/Hud.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

namespace {

class GameIconsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Log::SetMinLevel(Engine::LogLevel::Error);
        App::Options o = TestSupport::HeadlessOptions(saves.Path(), 3);
        o.level = 1;
        o.levelGiven = true;
        o.frames = 10;
        session = std::make_unique<App::GameSession>(o);
        ASSERT_TRUE(session->Open());
    }
    void TearDown() override { Engine::Log::SetMinLevel(Engine::LogLevel::Info); }

    // Opaque texels of a picture.
    static int Covered(const Engine::TextureData& picture) {
        int covered = 0;
        for (size_t i = 3; i < picture.pixels.size(); i += 4)
            covered += picture.pixels[i] > 128 ? 1 : 0;
        return covered;
    }

    TestSupport::TempDir saves;
    std::unique_ptr<App::GameSession> session;
};

TEST_F(GameIconsTest, EveryIconTheDataNamesIsAPictureOfItsOwn) {
    const Wavecity::UIIconSet* set =
        Wavecity::IconSetOf(&session->Assets(), Wavecity::HudOptions().iconsTemplate);
    ASSERT_NE(set, nullptr);
    const std::vector<Wavecity::IconSource> sources = Wavecity::GameIconSources(set, &session->Assets());
    ASSERT_FALSE(sources.empty());
    const Engine::SpriteLibrary& sprites = session->Hud().canvas->Sprites();
    const Engine::TextureLibrary& textures = session->Runner().Renderer().Textures();
    const char* dump = std::getenv("WAVECITY_ICON_DUMP");
    std::set<std::vector<uint8_t>> pictures;
    // With WAVECITY_ICON_DUMP set, every icon is also written there as a PNG, to look at.
    Engine::PixelBuffer sheet(128 * 8, 128 * int((sources.size() + 7) / 8));
    int placed = 0;
    for (const Wavecity::IconSource& source : sources) {
        SCOPED_TRACE(source.sprite);
        EXPECT_NE(source.model, nullptr) << "no model to draw the icon from";
        const Engine::SpriteDef& sprite = sprites.Find(source.sprite);
        ASSERT_EQ(sprite.shape, Engine::OverlayShape::Picture);
        const Engine::TextureData& picture = textures.Get(sprite.texture);
        // The model fills a fair share of the picture, and leaves its corners clear.
        const int texels = picture.width * picture.height;
        EXPECT_GT(Covered(picture), texels / 12);
        EXPECT_EQ(picture.At(0, 0).a, 0);
        EXPECT_TRUE(pictures.insert(picture.pixels).second) << "the same picture as another icon";
        if (dump) {
            Engine::PixelBuffer out(picture.width, picture.height);
            for (int y = 0; y < picture.height; ++y)
                for (int x = 0; x < picture.width; ++x)
                    out.Set(x, y, picture.At(x, y));
            out.WritePng(std::filesystem::path(dump) / (source.sprite + ".png"));
            const int ox = placed % 8 * 128, oy = placed / 8 * 128;
            ++placed;
            for (int y = 0; y < std::min(picture.height, 128); ++y)
                for (int x = 0; x < std::min(picture.width, 128); ++x) {
                    const Engine::Rgba8 t = picture.At(x, y);
                    auto over = [&](uint8_t c) { return uint8_t((c * t.a + 40 * (255 - t.a)) / 255); };
                    sheet.Set(ox + x, oy + y, {over(t.r), over(t.g), over(t.b), 255});
                }
        }
    }
    if (dump) sheet.WritePng(std::filesystem::path(dump) / "sheet.png");
}

} // namespace
