#include "run/pickups/CoreCurrenciesController.h"

#include <limits>

namespace Wavecity {

namespace {
// A run cannot win more than a 32-bit count: a gain that would pass it stops at the largest count.
int32_t SaturatingAdd(int32_t a, int32_t b) {
    const int64_t sum = int64_t(a) + int64_t(b);
    if (sum > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (sum < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return int32_t(sum);
}
} // namespace

void CoreCurrenciesController::WinCurrency(int32_t count, Engine::SceneObject* from) {
    CurrenciesWon = SaturatingAdd(CurrenciesWon, count);
    onWinCurrencies.Raise(count, from);
}

void CoreCurrenciesController::WinCityCurrency(int32_t count, Engine::SceneObject* from) {
    CityCurrenciesWon = SaturatingAdd(CityCurrenciesWon, count);
    onWinCityCurrencies.Raise(count, from);
}

} // namespace Wavecity
