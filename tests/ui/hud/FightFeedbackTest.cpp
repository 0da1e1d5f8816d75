// What the in-run interface shows of a fight: the damage each enemy takes as numbers that rise and
// fade (from a fixed pool, switched off by the player's setting), and the final boss's bar with its
// name in the player's language.
#include "support/HudWorld.h"
#include "support/TestData.h"

#include "enemies/AI.h"
#include "engine/assets/Instantiate.h"
#include "engine/ui/TextWidget.h"
#include "health/Damageable.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>

namespace {

using namespace Wavecity;
using HudTest::HudWorld;

// An enemy as the spawner makes one: put in the run and announced to the interface.
AI* SpawnEnemy(HudWorld& h, Engine::Vector3 offset, int32_t hp = 500) {
    Engine::SceneObject* e = Engine::Instantiate(h.w.db->GetTemplate("enemy"), h.w.scene, h.w.dynamic);
    e->GetTransform().SetPosition(h.w.Hero().GetTransform().Position() + offset);
    AI* ai = e->GetComponent<AI>();
    // Health is set before the announcement, so whoever hears of the enemy finds it ready to be
    // hit.
    ai->GetDamageable()->SetupHp(hp);
    // The interface learns of an enemy through this event; the damage numbers and the boss bar
    // both depend on it.
    h.w.spawner->onSpawnAi.Raise(ai);
    return ai;
}

TEST(DamageNumbers, EachHitShowsItsDamageOverTheEnemyThenFades) {
    HudWorld h;
    h.w.StartRun();
    h.Frames(5);
    UIDamageNumbers& numbers = h.Game().damageNumbers;
    AI* enemy = SpawnEnemy(h, {2, 0, 3});
    enemy->GetDamageable()->TakeDamages(12, nullptr, true);
    enemy->GetDamageable()->TakeDamages(75, nullptr, true);
    // The numbers exist as soon as the hits land, oldest first. Their widgets are looked up only
    // after the next frame.
    EXPECT_EQ(numbers.ShowingTexts(), (std::vector<std::string>{"12", "75"}));
    h.Frame();
    const auto* shown = h.canvas.FindAs<Engine::TextWidget>("Hud/CoreGame/DamageNumbers/DamageNumber0");
    const auto* value = h.canvas.FindAs<Engine::TextWidget>("Hud/CoreGame/DamageNumbers/DamageNumber0/Value");
    ASSERT_NE(shown, nullptr);
    ASSERT_NE(value, nullptr);
    EXPECT_TRUE(shown->active);
    EXPECT_EQ(value->Text(), "12");
    // Over the enemy: right of and above the character, who stands at the screen's middle.
    EXPECT_GT(shown->anchoredPosition.x, 0);
    EXPECT_GT(shown->anchoredPosition.y, 0);
    // Copied, because the widget itself moves on with the frames.
    const float startY = shown->anchoredPosition.y;
    h.Frames(10);
    EXPECT_GT(shown->anchoredPosition.y, startY) << "it rises";

    // A pooled enemy spawned again is heard once per hit.
    h.w.spawner->onSpawnAi.Raise(enemy);
    enemy->GetDamageable()->TakeDamages(3, nullptr, true);
    // The hits of 12, 75 and 3 make three. Listening twice to the enemy announced again would show
    // the last one double and give four.
    EXPECT_EQ(numbers.ShowingCount(), 3);
    // The lifetime in seconds becomes frames at 60 a second, plus two to spare. Counted from the
    // latest hit, this outlasts the older numbers as well.
    h.Frames(int(numbers.lifetime * 60) + 2);
    EXPECT_EQ(numbers.ShowingCount(), 0);
    EXPECT_FALSE(shown->active);
}

TEST(DamageNumbers, AFullPoolGivesUpItsOldestAndTheSettingSwitchesThemOff) {
    HudWorld h;
    h.w.StartRun();
    UIDamageNumbers& numbers = h.Game().damageNumbers;
    // Enough health to survive every hit below, whose damages add up: a pool of 30 would mean 1 to
    // 35, or 630 in all.
    AI* enemy = SpawnEnemy(h, {1, 0, 2}, 100000);
    const int32_t pool = numbers.poolSize;
    // Each hit deals its own index as damage, so the texts tell which hits were kept. Five more
    // than the pool holds push out 1 to 5, leaving 6 as the oldest.
    for (int32_t i = 1; i <= pool + 5; ++i)
        enemy->GetDamageable()->TakeDamages(i, nullptr, true);
    const std::vector<std::string> texts = numbers.ShowingTexts();
    ASSERT_EQ(int32_t(texts.size()), pool);
    EXPECT_EQ(texts.front(), "6");
    EXPECT_EQ(texts.back(), std::to_string(pool + 5));

    bool on = false;
    // The setting is a function asked again as play goes on, so changing the captured flag is
    // enough to switch the numbers.
    numbers.enabled = [&on] { return on; };
    h.Frame();
    EXPECT_EQ(numbers.ShowingCount(), 0) << "switching them off clears those showing";
    enemy->GetDamageable()->TakeDamages(9, nullptr, true);
    EXPECT_EQ(numbers.ShowingCount(), 0);
    on = true;
    enemy->GetDamageable()->TakeDamages(9, nullptr, true);
    // Only the new hit shows: the one taken while the numbers were off was dropped, not held back
    // for later.
    EXPECT_EQ(numbers.ShowingTexts(), (std::vector<std::string>{"9"}));
}

TEST(KillCounter, StopsAtTheStagesTargetWhileTheRunCountsOn) {
    HudWorld h;
    h.w.StartRun();
    h.Frame();
    // Three kills more than the stage's target of 50. The x offsets cycle from -3 to 3, so i = 9
    // gives -1.
    for (int i = 0; i < 53; ++i)
        h.w.Kill(h.w.AddEnemy({float(i % 7) - 3, 0, 3}));
    // Two seconds for the counter to catch up with the kills.
    h.Frames(120);
    const auto* kills = h.canvas.FindAs<Engine::TextWidget>("Hud/CoreGame/Top/StageRow/Kills");
    ASSERT_NE(kills, nullptr);
    EXPECT_EQ(kills->Text(), "50/50");
    EXPECT_EQ(h.Game().score->targetValue, 53) << "the score still counts every kill";
}

TEST(BossBar, ShowsTheFinalBossesNameAndHealthUntilItDies) {
    HudWorld h;
    h.w.StartRun();
    h.Frame();
    // The widget is present even without a boss; only its active flag changes, so this pointer
    // serves the whole test.
    const Engine::Widget* bar = h.canvas.Find("Hud/CoreGame/BossBar");
    ASSERT_NE(bar, nullptr);
    EXPECT_FALSE(bar->active) << "no boss, no bar";

    AI* ordinary = SpawnEnemy(h, {3, 0, 3});
    h.Frame();
    EXPECT_FALSE(h.Game().bossBar.IsShowing()) << "an ordinary enemy has no bar";

    // Built by hand because SpawnEnemy announces the enemy at once, while the boss flag and race
    // must be set before the interface hears of it.
    Engine::SceneObject* e = Engine::Instantiate(h.w.db->GetTemplate("enemy"), h.w.scene, h.w.dynamic);
    AI* boss = e->GetComponent<AI>();
    boss->finalBoss = true;
    boss->raceId = "boss_crab";
    boss->GetDamageable()->SetupHp(200);
    h.w.spawner->onSpawnAi.Raise(boss);
    h.Frame();
    EXPECT_TRUE(bar->active);
    EXPECT_EQ(h.canvas.FindAs<Engine::TextWidget>("Hud/CoreGame/BossBar/Name")->Text(), "Giant Crab");
    EXPECT_FLOAT_EQ(h.Game().bossBar.Fill(), 1);
    boss->GetDamageable()->TakeDamages(50, nullptr, true);
    h.Frame();
    // 50 off 200 leaves 150, which is 0.75 of the bar.
    EXPECT_FLOAT_EQ(h.Game().bossBar.Fill(), 0.75f);
    // More than the ordinary enemy's 500 health, so this kills it while the boss lives on.
    ordinary->GetDamageable()->TakeDamages(1000, nullptr, true);
    h.Frame();
    EXPECT_TRUE(bar->active) << "another enemy's death leaves the bar";
    boss->GetDamageable()->TakeDamages(1000, nullptr, true);
    h.Frame();
    EXPECT_FALSE(bar->active);
}

TEST(BossBar, EveryBossOfTheGameHasItsNameInEveryLanguage) {
    const Toolkit::LocalesList locales =
        Toolkit::LocalesList::LoadFolder(TestSupport::DataDir() / "localization", "localization");
    // Taken from the bar itself, so the keys looked up here follow the ones it uses.
    const std::string prefix = UIBossBar().nameKeyPrefix;
    int bosses = 0;
    for (const auto& entry :
         std::filesystem::directory_iterator(TestSupport::DataDir() / "templates/enemies")) {
        if (!entry.path().filename().string().starts_with("boss_")) continue;
        const nlohmann::json t = nlohmann::json::parse(std::ifstream(entry.path()));
        // The race is read from the template's AI component, and the text key is the prefix
        // followed by that race.
        for (const auto& c : t["components"])
            if (c.value("type", "") == "AI") {
                ++bosses;
                for (const Toolkit::LocaleDef& locale : locales.locales)
                    EXPECT_TRUE(locale.keys.contains(prefix + c["raceId"].get<std::string>()))
                        << entry.path().filename() << " in " << locale.languageCode;
            }
    }
    // Without this, a renamed file prefix or component type would leave nothing to check and the
    // test would still pass.
    EXPECT_GT(bosses, 0);
}

} // namespace
