#pragma once
// A wallet counter that pops: a gain shows the counter for a while and sends coins flying from where
// the gain came from into the counter, one after another. The counter rolls to every new value. The
// kinds differ in what they count and what a gain is: coins, city coins, chest keys ("n/needed"), and
// the experience strip (always 0, shown only for the flying gems).
#include "engine/math/Vector.h"
#include "engine/ui/AnimatedCounter.h"
#include "engine/ui/FlyToTarget.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Engine {
class ImageWidget;
class TextWidget;
class Widget;
} // namespace Engine

namespace Wavecity {

class UIPoppingCounter {
public:
    virtual ~UIPoppingCounter() = default;

    Engine::AnimatedCounter coinsCounter;
    // The counter's strip (not owned): active while the counter is.
    Engine::Widget* root = nullptr;
    Engine::TextWidget* label = nullptr;
    // Where flying coins live (a full-screen layer, centre anchored) and where they land.
    Engine::Widget* poppingCurrencyCont = nullptr;
    Engine::Widget* currencyTargetPos = nullptr;
    std::string coinSprite = "coin";
    Engine::Vector2 coinSize{44, 44};
    int32_t maxPoppingCoins = 100;
    float minPoppinCoinDT = 0.04f;
    float maxPoppingCoinGroupDuration = 0.8f;
    Engine::Vector3 maxPoppingCoinGroupDelta{80, 80, 0};
    float hidingDelay = 2.5f;
    float hideDelay = 3;
    bool keepVisible = false;
    // Unscaled seconds (the wallet also serves paused screens).
    float lastShowTime = -1000;
    float nextPoppingCoinMinTime = 0;
    // A coin reached the counter (its sound), and a gain began (its sound).
    std::function<void()> onCoinArrived;
    std::function<void()> onGain;

    // What the counter counts now.
    virtual int64_t Value() const = 0;
    virtual std::string Format(int64_t value) const { return std::to_string(value); }

    // Starts at the current value.
    void Init(float now);
    // Follows the value (rolling to it).
    void Refresh();
    // A gain of `count` coming from `sourceCanvasPoint` (relative to the canvas centre).
    void OnWinCurrency(int64_t count, Engine::Vector2 sourceCanvasPoint, float now);
    void SetActive(bool on);
    bool IsActive() const { return active; }
    // Active and either kept visible or shown less than `hidingDelay` ago.
    bool IsVisible(float now) const;
    void Update(float now, float unscaledDeltaTime);

    // Coins that fly for a gain: 1 up to 9, then a tenth of the gain, at most `maxCoins`.
    static int32_t FlyingCoinCount(int64_t count, int32_t maxCoins);
    // Spacing of one gain's coins: `minDT`, lowered so that n coins span at most `maxGroupDuration`.
    static float CoinSpacing(int32_t n, float minDT, float maxGroupDuration);
    // Coins waiting or flying.
    int32_t CoinsInFlight() const;
    int32_t CoinsLaunched() const { return launched; }

private:
    struct Coin {
        Engine::ImageWidget* image = nullptr;
        Engine::FlyToTarget flight;
        float startAt = 0;
        Engine::Vector2 from;
        bool waiting = false;
    };
    Coin& FreeCoin();
    std::vector<Coin> coins;
    bool active = true;
    int32_t launched = 0;
};

// Coins held: the bank's count (when the meta game gives one) plus what this run won.
class UICoins : public UIPoppingCounter {
public:
    std::function<int64_t()> held;
    int64_t Value() const override { return held ? held() : 0; }
};

class UICityCoins : public UIPoppingCounter {
public:
    UICityCoins() { coinSprite = "city_coin"; }
    std::function<int64_t()> held;
    int64_t Value() const override { return held ? held() : 0; }
};

// Keys held, shown as "held/needed".
class UIChestKeys : public UIPoppingCounter {
public:
    UIChestKeys() { coinSprite = "key"; }
    std::function<int64_t()> held;
    int64_t keysNeeded = 3;
    int64_t Value() const override { return held ? held() : 0; }
    std::string Format(int64_t value) const override;
};

// Experience gems flying to the level strip; the number shown stays 0.
class UIXPPopping : public UIPoppingCounter {
public:
    UIXPPopping() { coinSprite = "xp"; }
    int64_t Value() const override { return 0; }
};

} // namespace Wavecity
