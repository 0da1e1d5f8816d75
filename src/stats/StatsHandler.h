#pragma once
// The stats of one owned item: its base values (the definition's list, never written) and its current
// values after the run's upgrades, recomputed by UpdateValues, which then raises onUpdate once.
//
// Handlers are shared (std::shared_ptr<StatsHandler>): the item that owns one, the providers that
// expose it to a character, a weapon holder and every projectile it launches, and the readers bound to
// it all keep it alive, so a projectile still flying when its item goes reads valid numbers.
#include "engine/core/Event.h"
#include "stats/StatUpgrade.h"
#include "stats/StatValue.h"

#include <string_view>
#include <vector>

namespace Wavecity {

class StatsHandler {
public:
    // `baseValues` must outlive the handler (it is the item definition's list).
    explicit StatsHandler(const std::vector<StatValue>& baseValues);
    explicit StatsHandler(const std::vector<StatValue>&& baseValues) = delete;

    const std::vector<StatValue>& BaseValues() const { return *baseValues; }
    // One copy per base value, in the same order; equal to the base values until the first update.
    std::vector<StatValue> CurrentValues;
    Engine::Event<> onUpdate;

    // The current value of the first entry with that name; 0 when there is none.
    float GetValue(std::string_view type) const;
    // Recomputes every current value from its base value, the first self upgrade and then the first
    // global upgrade of its name, then raises onUpdate. Allocates nothing.
    void UpdateValues(const std::vector<StatUpgrade>& globalUpgrade,
                      const std::vector<StatUpgrade>& selfUpgrade);

private:
    const std::vector<StatValue>* baseValues;
};

} // namespace Wavecity
