/*
 * Drives the rolling number and the flying coins of a counter. OnWinCurrency shows the counter,
 * retargets the number and queues coins with start times; Update, which must be given the same
 * clock, launches the due ones, moves them and retires them on arrival. Init hooks the number's
 * text to the label and sets the starting value, so it belongs before both.
 */
#include "ui/hud/UIPoppingCounter.h"

#include "engine/ui/ImageWidget.h"
#include "engine/ui/TextWidget.h"
#include "toolkit/random/EngineRandom.h"
#include "ui/hud/HudWidgets.h"

#include <algorithm>

namespace Wavecity {

std::string UIChestKeys::Format(int64_t value) const {
    return std::to_string(value) + "/" + std::to_string(keysNeeded);
}

int32_t UIPoppingCounter::FlyingCoinCount(int64_t count, int32_t maxCoins) {
    // Gains below 10 give one coin, 250 gives 25, and 5000 with a cap of 100 gives 100.
    if (count <= 9) return 1;
    return int32_t(std::min<int64_t>(maxCoins, count / 10));
}

float UIPoppingCounter::CoinSpacing(int32_t n, float minDT, float maxGroupDuration) {
    float dt = minDT;
    // With 0.04 and 0.8 the group limit takes over beyond 20 coins: 25 coins are 0.032 apart,
    // while 10 stay at 0.04.
    if (n > 1) dt = std::min(dt, maxGroupDuration / float(n));
    return std::max(dt, 0.0f);
}

void UIPoppingCounter::Init(float now) {
    // Both callbacks capture this, so the counter must stay at its address once initialised.
    coinsCounter.format = [this](int64_t v) { return Format(v); };
    coinsCounter.display = [this](const std::string& text) {
        if (label) label->SetText(text);
    };
    coinsCounter.Init(Value());
    nextPoppingCoinMinTime = now;
}

void UIPoppingCounter::Refresh() {
    coinsCounter.SetTargetValue(Value());
}

void UIPoppingCounter::SetActive(bool on) {
    active = on;
    if (root) root->active = on;
}

bool UIPoppingCounter::IsVisible(float now) const {
    // With delays of 2.5 and 3 this turns false half a second before Update deactivates the strip.
    return active && (keepVisible || now - lastShowTime < hidingDelay);
}

// Reuses an idle entry before growing the vector. Growth may move the entries, so the returned
// reference holds only until the next call.
UIPoppingCounter::Coin& UIPoppingCounter::FreeCoin() {
    for (Coin& c : coins)
        if (!c.waiting && !c.flight.IsRunning()) return c;
    Coin& c = coins.emplace_back();
    if (poppingCurrencyCont) {
        c.image = &HudWidgets::Image(*poppingCurrencyCont, "PoppingCoin", {0.5f, 0.5f}, coinSize,
                                     Engine::Color::White(), coinSprite);
        c.image->active = false;
    }
    c.flight.animDuration = 0.55f;
    return c;
}

void UIPoppingCounter::OnWinCurrency(int64_t count, Engine::Vector2 source, float now) {
    SetActive(true);
    lastShowTime = now;
    Refresh();
    // Gains faster than the coins' spacing would queue coins without end (each one a widget): at most
    // `maxPoppingCoins` wait or fly at once, and a gain beyond that only rolls the counter.
    const int32_t n =
        std::min(FlyingCoinCount(count, maxPoppingCoins), std::max(0, maxPoppingCoins - CoinsInFlight()));
    const float dt = CoinSpacing(n, minPoppinCoinDT, maxPoppingCoinGroupDuration);
    for (int32_t i = 0; i < n; ++i) {
        // The earliest start carries over between gains, so a second gain queues behind the first:
        // at 10 with 10.5 stored and a spacing of 0.04, its coins start at 10.5, 10.54 and so on.
        const float delay = std::max(0.0f, nextPoppingCoinMinTime - now);
        Coin& c = FreeCoin();
        // Marks the entry as taken at once, so the next FreeCoin in this loop picks another.
        c.waiting = true;
        c.startAt = now + delay;
        c.from = source;
        if (i > 0) {
            // Cosmetic scatter: the process-wide source, never a run's generator.
            c.from.x +=
                Toolkit::EngineRandom::MinMax(-maxPoppingCoinGroupDelta.x, maxPoppingCoinGroupDelta.x);
            c.from.y +=
                Toolkit::EngineRandom::MinMax(-maxPoppingCoinGroupDelta.y, maxPoppingCoinGroupDelta.y);
        }
        // Each coin swings in along its own curve.
        Engine::AnimationCurve curve;
        curve.AddKey({0, 0, 0, 1});
        curve.AddKey({1, 1, Toolkit::EngineRandom::MinMax(0.0f, 5.0f), 0});
        c.flight.xCurve = curve;
        nextPoppingCoinMinTime = now + delay + dt;
        ++launched;
    }
    if (onGain) onGain();
}

int32_t UIPoppingCounter::CoinsInFlight() const {
    return int32_t(std::count_if(coins.begin(), coins.end(),
                                 [](const Coin& c) { return c.waiting || c.flight.IsRunning(); }));
}

void UIPoppingCounter::Update(float now, float dt) {
    coinsCounter.Update(dt);
    // The initial -1000 stands for never shown: a counter without a gain yet is not hidden by the
    // timer.
    if (active && !keepVisible && lastShowTime > -1000 && now - lastShowTime > hideDelay) SetActive(false);
    Engine::Vector2 target;
    // Worked out anew on each call, so coins in flight follow a counter that moves.
    if (currencyTargetPos && poppingCurrencyCont)
        target = currencyTargetPos->WorldCenter() - poppingCurrencyCont->WorldCenter();
    for (Coin& c : coins) {
        if (c.waiting && now >= c.startAt) {
            c.waiting = false;
            if (c.image) {
                c.image->active = true;
                c.image->anchoredPosition = c.from;
            }
            c.flight.Start();
        }
        if (!c.flight.IsRunning()) continue;
        const Engine::Vector2 at = c.image ? c.image->anchoredPosition : c.from;
        if (std::optional<Engine::Vector2> p = c.flight.Update(dt, at, target))
            if (c.image) c.image->anchoredPosition = *p;
        if (!c.flight.IsRunning()) {
            if (c.image) c.image->active = false;
            if (onCoinArrived) onCoinArrived();
        }
    }
}

} // namespace Wavecity
