#pragma once
// The wallet strip: coins, city coins and chest keys, each popping into view when it grows, and the
// experience gems flying to the level counter. It lives with the interface and also serves the
// end-of-run screens, which keep the wallet visible.
#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"
#include "engine/ui/Widget.h"
#include "ui/hud/UIPoppingCounter.h"

#include <array>
#include <functional>
#include <optional>

namespace Engine {
class Camera;
class Widget;
} // namespace Engine

namespace Wavecity {

class CoreController;
class Pickup;
class Player;

class UIHud : public Engine::Component {
    WAVECITY_COMPONENT(UIHud)
public:
    UICoins uiCoins;
    UIChestKeys uiKeys;
    UICityCoins uiCityCoins;
    UIXPPopping xp;
    // The wallet's look: open while any wallet counter shows, full while all do.
    bool walletOpen = false;
    bool walletFull = false;
    Engine::ComponentHandle<CoreController> app;
    // The chest room is part of the game (its feature is on): the keys counter may show.
    bool chestRoomEnabled = false;

    // ---- tuning (the template sets these)
    float hidingDelay = 2.5f;
    float hideDelay = 3;
    int32_t maxPoppingCoins = 100;
    float minPoppinCoinDT = 0.04f;
    float maxPoppingCoinGroupDuration = 0.8f;
    int32_t keysNeeded = 3;

    // What the wallet counts; the run's winnings when the meta game gives no bank.
    std::function<int64_t()> coinsHeld, cityCoinsHeld, keysHeld;

    // Hooks the counters to the run: its currency gains and, at each warm-up, the new character's
    // caught pickups.
    void Setup(CoreController* core);
    // The three wallet counters stay visible (end-of-run screens) or hide after their gains.
    void KeepInventoryVisible(bool keep);
    // The strip moves to the top-right corner (`offset` from it) while a full screen that needs its
    // own right edge shows (the shop, the city), and back home after.
    void PlaceInCorner(bool corner, Engine::Vector2 offset = {-16, -16});
    // The keys counter is active only when asked and the chest room is part of the game.
    void SetKeyVisibile(bool visible);
    // Builds the strip under `parent` (a full-screen layer it owns).
    void BindWidgets(Engine::Widget& parent);
    UIPoppingCounter* WalletCounter(size_t i);

    void VisitFields(Engine::FieldVisitor& v) override;

protected:
    void Update() override;

private:
    void ApplyTuning();
    std::optional<Engine::Widget::Placement> stripHome;
    void WatchPlayer();
    void OnCatchPickup(Pickup& p);
    // Where a scene object shows on the canvas (relative to its centre); the centre when unknown.
    Engine::Vector2 CanvasPointOf(const Engine::SceneObject* source) const;
    const Engine::Camera* RunCamera() const;
    Engine::Widget* layer = nullptr;
    Engine::Lifetime playerSubscriptions;
    bool keysAsked = false;
};

} // namespace Wavecity
