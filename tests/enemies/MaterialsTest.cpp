// Shared tinted materials by health ratio.
#include "enemies/AIMaterialsProvider.h"
#include "engine/render/Material.h"
#include "engine/scene/Scene.h"
#include "gamecore/defs/AIDef.h"

#include <gtest/gtest.h>

namespace {

// Builds a provider over a library holding one base material and checks which tinted copy each
// health ratio gets. Setup lists `prepared` for copying in advance and leaves `other` out, so the
// tests cover both ways a look gets its copies. Live material counts, compared with the baseline,
// show that copies are shared and finally released.
struct MaterialsFixture : ::testing::Test {
    Engine::MaterialLibrary library;
    Engine::Scene scene;
    Wavecity::AIDef prepared, other;
    Wavecity::AIMaterialsProvider* provider = nullptr;
    size_t baseline = 0;
    void SetUp() override {
        for (Wavecity::AIDef* d : {&prepared, &other}) {
            // Black to white makes every colour channel equal the ratio, so a tint can be checked
            // as a plain number.
            d->aiColorGradient =
                Engine::Gradient({{Engine::Color{0, 0, 0, 1}, 0}, {Engine::Color{1, 1, 1, 1}, 1}}, {});
            d->aiMat = "enemy";
        }
        Engine::Material base;
        base.name = "enemy";
        base.SetFloat("gloss", 0.25f);
        library.Add(base);
        baseline = library.LiveCount();
        // Created inactive so that the definitions and the library are set before activation.
        Engine::SceneObject* o = scene.CreateObject("Materials", nullptr, false);
        provider = o->AddComponent<Wavecity::AIMaterialsProvider>();
        provider->refAIDef = {Engine::AssetRef<Wavecity::AIDef>(&prepared),
                              Engine::AssetRef<Wavecity::AIDef>(&prepared)};
        provider->SetMaterialLibrary(&library);
        o->SetActive(true);
    }
};

TEST_F(MaterialsFixture, PreparedCopiesOnePerPercent) {
    ASSERT_EQ(provider->coloredInstances.at(&prepared).size(), 101u);
    // The repeated definition replaced its first list: 101 copies in all.
    EXPECT_EQ(library.LiveCount(), baseline + 101);
    const auto& list = provider->coloredInstances.at(&prepared);
    struct Case {
        float ratio;
        size_t index;
    };
    // Ratios are cut down to a whole percent, not rounded: 0.999 gives 99. Above 1 they clamp, so
    // 1.7 gives 100.
    for (Case c : {Case{0, 0}, Case{0.5f, 50}, Case{0.999f, 99}, Case{1, 100}, Case{1.7f, 100}}) {
        SCOPED_TRACE(c.ratio);
        Engine::MaterialId id = provider->GetMaterial(prepared, c.ratio);
        EXPECT_EQ(id, list[c.index]);
        EXPECT_NEAR(library.Get(id).color.r, float(c.index) / 100, 1e-5f);
        // The tint changes only the colour here; the base material's gloss must survive the
        // copying.
        EXPECT_EQ(library.Get(id).GetFloat("gloss"), 0.25f);
    }
}

TEST_F(MaterialsFixture, UnpreparedLookIsPreparedOnceAtItsFirstRequest) {
    // This count already includes the 101 copies of `prepared`.
    const size_t before = library.LiveCount();
    Engine::MaterialId a = provider->GetMaterial(other, 0.3f);
    EXPECT_EQ(library.LiveCount(), before + 101);
    EXPECT_NEAR(library.Get(a).color.g, 0.3f, 1e-5f);
    EXPECT_EQ(library.Get(a).GetFloat("gloss"), 0.25f);
    // Hit after hit, the same shared copies come back: nothing more is made.
    EXPECT_EQ(provider->GetMaterial(other, 0.3f), a);
    Engine::MaterialId b = provider->GetMaterial(other, 0.31f);
    EXPECT_NE(b, a);
    EXPECT_EQ(Wavecity::AIMaterialsProvider::GetAiColor(0.31f, other), library.Get(b).color);
    EXPECT_EQ(library.LiveCount(), before + 101);
    // All copies go back to the library with the provider.
    scene.Destroy(&provider->Object());
    // Destruction is queued until this flush; 202 copies must then be gone.
    scene.FlushDestroyed();
    EXPECT_EQ(library.LiveCount(), baseline);
}

} // namespace
