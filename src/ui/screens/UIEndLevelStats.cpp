#include "ui/screens/UIEndLevelStats.h"

#include "engine/ui/TextWidget.h"
#include "ui/screens/UIMenu.h"

#include <string>

namespace Wavecity {

void UIEndLevelStats::Bind(const UIMenu& screen) {
    auto bind = [&](Engine::AnimatedCounter& counter, std::string_view name) {
        Engine::TextWidget* text = screen.Text(name);
        counter.delay = rollDelay;
        counter.incDuration = rollDuration;
        counter.display = [text](const std::string& shown) {
            if (text) text->SetText(shown);
        };
    };
    bind(killAICounter, "kills");
    bind(coinsCounter, "coins");
    bind(cityCoinsCounter, "cityCoins");
    levelText = screen.Text("level");
}

void UIEndLevelStats::Setup(int64_t aiKilled, int64_t currenciesWon, int64_t cityCurrenciesWon,
                            int64_t playerLevel, bool victory) {
    killAICounter.Init(0);
    killAICounter.SetTargetValue(aiKilled);
    coinsCounter.Init(0);
    coinsCounter.SetTargetValue(currenciesWon);
    cityCoinsCounter.Init(0);
    cityCoinsCounter.SetTargetValue(cityCurrenciesWon);
    shownLevel = victory ? playerLevel : playerLevel + 1;
    if (levelText) levelText->SetText(std::to_string(shownLevel));
}

void UIEndLevelStats::Update(float dt) {
    killAICounter.Update(dt);
    coinsCounter.Update(dt);
    cityCoinsCounter.Update(dt);
}

} // namespace Wavecity
