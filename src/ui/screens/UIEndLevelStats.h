#pragma once
// The run's end figures on the end screens: kills, coins and city coins roll up from 0; the level
// shows at once (the player level on a victory, the next one otherwise). Each counter is optional:
// a screen whose layout binds no "kills", "coins", "cityCoins" or "level" text goes without it.
#include "engine/ui/AnimatedCounter.h"

#include <cstdint>

namespace Engine {
class TextWidget;
}

namespace Wavecity {

class UIMenu;

class UIEndLevelStats {
public:
    float rollDelay = 0.05f;
    float rollDuration = 0.25f;

    // Finds the counters' texts among `screen`'s bindings.
    void Bind(const UIMenu& screen);
    void Setup(int64_t aiKilled, int64_t currenciesWon, int64_t cityCurrenciesWon, int64_t playerLevel,
               bool victory);
    void Update(float unscaledDelta);

    Engine::AnimatedCounter killAICounter, coinsCounter, cityCoinsCounter;
    int64_t shownLevel = 0;

private:
    Engine::TextWidget* levelText = nullptr;
};

} // namespace Wavecity
