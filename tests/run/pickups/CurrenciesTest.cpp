/*
 * Checks the run's two currency counters: the order of counting and announcing, the two resets and
 * the upper limit.
 */
#include "run/pickups/CoreCurrenciesController.h"

#include <gmock/gmock.h>

#include <limits>

namespace {

using Wavecity::CoreCurrenciesController;

TEST(RunCurrencies, EachGainIsCountedBeforeItIsAnnounced) {
    CoreCurrenciesController c;
    std::vector<std::pair<int32_t, int32_t>> seen; // (amount, counter at the time)
    auto coins = c.onWinCurrencies.Subscribe(
        [&](int32_t n, Engine::SceneObject*) { seen.emplace_back(n, c.CurrenciesWon); });
    // City gains are stored negated, so one list shows both the order and the kind.
    auto city = c.onWinCityCurrencies.Subscribe(
        [&](int32_t n, Engine::SceneObject*) { seen.emplace_back(-n, c.CityCurrenciesWon); });
    c.WinCurrency(5, nullptr);
    c.WinCurrency(7, nullptr);
    c.WinCityCurrency(2, nullptr);
    EXPECT_THAT(seen, ::testing::ElementsAre(std::pair{5, 5}, std::pair{7, 12}, std::pair{-2, 2}));

    // ResetCurrencies clears only the first counter, while Reset clears both.
    c.ResetCurrencies();
    EXPECT_EQ(c.CurrenciesWon, 0);
    EXPECT_EQ(c.CityCurrenciesWon, 2);
    c.WinCurrency(1, nullptr);
    c.Reset();
    EXPECT_EQ(c.CurrenciesWon, 0);
    EXPECT_EQ(c.CityCurrenciesWon, 0);
}

TEST(RunCurrencies, ARunCannotWinPastTheThirtyTwoBitCount) {
    CoreCurrenciesController c;
    c.WinCurrency(std::numeric_limits<int32_t>::max() - 1, nullptr);
    // The sum would pass the largest 32-bit value by 9, so the counter stops there instead of
    // wrapping to a negative amount.
    c.WinCurrency(10, nullptr);
    EXPECT_EQ(c.CurrenciesWon, std::numeric_limits<int32_t>::max());
}

} // namespace
