/*
 * Drives three wallet counters and a separate experience counter, turning gains in the run into
 * coins that fly across the canvas. BindWidgets builds the widgets and hands them to the counters;
 * Setup copies the tuning, installs the functions that read the totals, and subscribes to the run.
 * Gains arrive through events, while totals are polled in Update. The key counter has its own
 * rule, kept in keysAsked and chestRoomEnabled, which is applied again wherever something else may
 * have shown it.
 */
#include "ui/hud/UIHud.h"

#include "engine/render/Camera.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ImageWidget.h"
#include "engine/ui/LayoutWidget.h"
#include "engine/ui/TextWidget.h"
#include "gamecore/Pickup.h"
#include "player/Player.h"
#include "player/progress/PickupCatcher.h"
#include "run/CamController.h"
#include "run/CoreController.h"
#include "run/pickups/CoreCurrenciesController.h"
#include "toolkit/helpers/MainCamera.h"
#include "ui/hud/HudWidgets.h"

namespace Wavecity {

void UIHud::VisitFields(Engine::FieldVisitor& v) {
    v.Field("app", app);
    v.Field("chestRoomEnabled", chestRoomEnabled);
    v.Field("hidingDelay", hidingDelay);
    v.Field("hideDelay", hideDelay);
    v.Field("maxPoppingCoins", maxPoppingCoins);
    v.Field("minPoppinCoinDT", minPoppinCoinDT);
    v.Field("maxPoppingCoinGroupDuration", maxPoppingCoinGroupDuration);
    v.Field("keysNeeded", keysNeeded);
}

// Fixes the wallet order used by the loops that run from 0 to 2 and dereference the result
// unchecked. The experience counter has no index here.
UIPoppingCounter* UIHud::WalletCounter(size_t i) {
    switch (i) {
    case 0:
        return &uiCoins;
    case 1:
        return &uiKeys;
    case 2:
        return &uiCityCoins;
    default:
        return nullptr;
    }
}

// The counters hold copies of these values, so a tuning field changed after Setup has no effect
// until Setup runs again.
void UIHud::ApplyTuning() {
    for (UIPoppingCounter* c :
         {static_cast<UIPoppingCounter*>(&uiCoins), static_cast<UIPoppingCounter*>(&uiKeys),
          static_cast<UIPoppingCounter*>(&uiCityCoins), static_cast<UIPoppingCounter*>(&xp)}) {
        c->hidingDelay = hidingDelay;
        c->hideDelay = hideDelay;
        c->maxPoppingCoins = maxPoppingCoins;
        c->minPoppinCoinDT = minPoppinCoinDT;
        c->maxPoppingCoinGroupDuration = maxPoppingCoinGroupDuration;
    }
    uiKeys.keysNeeded = keysNeeded;
}

void UIHud::Setup(CoreController* core) {
    Subscriptions().Restart();
    app = Engine::ComponentHandle<CoreController>(core);
    ApplyTuning();
    // Without a bank, the wallet shows what the run has won.
    uiCoins.held = [this] {
        // Tested at each call rather than once in Setup, so a bank assigned later still takes
        // over. The run is also looked up again each time and counts as 0 when it is gone.
        if (coinsHeld) return coinsHeld();
        const CoreController* c = app.Get();
        return int64_t(c && c->Currencies() ? c->Currencies()->CurrenciesWon : 0);
    };
    uiCityCoins.held = [this] {
        if (cityCoinsHeld) return cityCoinsHeld();
        const CoreController* c = app.Get();
        return int64_t(c && c->Currencies() ? c->Currencies()->CityCurrenciesWon : 0);
    };
    // Keys have no fallback in the run's winnings: without keysHeld the count is 0.
    uiKeys.held = [this] { return keysHeld ? keysHeld() : int64_t(0); };
    const float now = float(GetTime().UnscaledNow());
    // Set before the loop, which activates just the counters that are kept visible. OnCatchPickup
    // sends gems only while this counter is visible.
    xp.keepVisible = true;
    for (UIPoppingCounter* c :
         {static_cast<UIPoppingCounter*>(&uiCoins), static_cast<UIPoppingCounter*>(&uiKeys),
          static_cast<UIPoppingCounter*>(&uiCityCoins), static_cast<UIPoppingCounter*>(&xp)}) {
        c->Init(now);
        c->SetActive(c->keepVisible);
    }
    if (!core) return;
    if (CoreCurrenciesController* cur = core->Currencies()) {
        cur->onWinCurrencies.Subscribe(this, [this](int32_t amount, Engine::SceneObject* source) {
            uiCoins.OnWinCurrency(amount, CanvasPointOf(source), float(GetTime().UnscaledNow()));
        });
        cur->onWinCityCurrencies.Subscribe(this, [this](int32_t amount, Engine::SceneObject* source) {
            uiCityCoins.OnWinCurrency(amount, CanvasPointOf(source), float(GetTime().UnscaledNow()));
        });
    }
    // Each warm-up may bring a new character; the direct call after it covers one that already
    // exists.
    core->onWarmup.Subscribe(this, [this] { WatchPlayer(); });
    WatchPlayer();
}

// The catcher has its own lifetime, so following a new character leaves the currency subscriptions
// of Setup alone.
void UIHud::WatchPlayer() {
    playerSubscriptions.Restart();
    const CoreController* c = app.Get();
    Player* player = c ? c->CurrentPlayer.Get() : nullptr;
    PickupCatcher* catcher = player ? player->pickupCatcher.Get() : nullptr;
    if (catcher)
        catcher->onCatchPickup.Subscribe(playerSubscriptions, [this](Pickup& p) { OnCatchPickup(p); });
}

void UIHud::OnCatchPickup(Pickup& p) {
    const float now = float(GetTime().UnscaledNow());
    if (p.type == PickupType::PT_XP) {
        if (xp.IsVisible(now)) xp.OnWinCurrency(p.qty, CanvasPointOf(&p.Object()), now);
    } else if (p.type == PickupType::PT_CHEST_KEY) {
        uiKeys.OnWinCurrency(p.qty, CanvasPointOf(&p.Object()), now);
        // Comes after the gain because a gain shows the counter: a key caught while the counter is
        // not asked for, or without the chest room, must not leave it on screen.
        if (!keysAsked || !chestRoomEnabled) uiKeys.SetActive(false);
    }
}

// Turning this off deactivates neither coin counter; they drop out of view once their last gain is
// older than the hiding delay.
void UIHud::KeepInventoryVisible(bool keep) {
    for (size_t i = 0; i < 3; ++i) {
        UIPoppingCounter* c = WalletCounter(i);
        c->keepVisible = keep;
        if (keep) c->SetActive(true);
    }
    // The loop may have activated the keys along with the coins, so their own rule is applied
    // again.
    SetKeyVisibile(keysAsked);
}

void UIHud::PlaceInCorner(bool corner, Engine::Vector2 offset) {
    Engine::Widget* strip = uiCoins.root ? uiCoins.root->Parent() : nullptr;
    if (!strip) return;
    // Taken once, on the first call, before the strip has been moved here. Taking it later could
    // record the corner as home.
    if (!stripHome) stripHome = strip->GetPlacement();
    // A copy of home, so whatever the corner does not override, such as the size, stays as it was.
    Engine::Widget::Placement place = *stripHome;
    if (corner) {
        place.anchorMin = place.anchorMax = place.pivot = {1, 1};
        place.anchoredPosition = offset;
    }
    // Both orientations: the strip's home placement is the same in each.
    strip->SetOrientedPlacements(place, place);
    if (corner) KeepInventoryVisible(true);
}

// The request is remembered for later calls. When allowed but not kept visible, the counter is not
// activated here and waits for a gain.
void UIHud::SetKeyVisibile(bool visible) {
    keysAsked = visible;
    if (!visible || !chestRoomEnabled)
        uiKeys.SetActive(false);
    else if (uiKeys.keepVisible)
        uiKeys.SetActive(true);
}

const Engine::Camera* UIHud::RunCamera() const {
    if (const CoreController* c = app.Get())
        if (const CamController* cam = c->cam.Get()) return &cam->GetCamera();
    return Toolkit::MainCamera::Current();
}

// A zero result means the canvas centre and also stands for a missing source, canvas or camera.
Engine::Vector2 UIHud::CanvasPointOf(const Engine::SceneObject* source) const {
    const Engine::Canvas* canvas = layer ? layer->OwnerCanvas() : nullptr;
    const Engine::Camera* cam = RunCamera();
    if (!source || !canvas || !cam) return {};
    const Engine::Vector3 screen = cam->WorldToScreenPoint(source->GetTransform().Position());
    // A point at or behind the camera plane has no usable screen position.
    if (screen.z <= 0) return {};
    // Moves the origin to the centre: on a 1080 x 1920 canvas, (800, 1200) becomes (260, 240).
    return canvas->ScreenToCanvas({screen.x, screen.y}) - canvas->Size() * 0.5f;
}

void UIHud::BindWidgets(Engine::Widget& parent) {
    layer = &HudWidgets::Layer(parent, "Wallet");
    layer->blocksRaycasts = false;
    Engine::Widget& flying = HudWidgets::Layer(*layer, "Flying");
    // A column on the right, under the level and stage bars, clear of the health row.
    auto& strip = layer->Add<Engine::LayoutWidget>("Strip", Engine::LayoutMode::Vertical);
    strip.Place({1, 1}, {200, 230}, {-16, -400}, Engine::Vector2{1, 1});
    // Three rows of 64 and two gaps of 10 take 212 of the strip's 230 units.
    strip.spacing = 10;
    strip.crossAlign = 1;
    struct Entry {
        UIPoppingCounter* counter;
        const char* name;
        const char* sprite;
    };
    for (const Entry& e : {Entry{&uiCoins, "Coins", "coin"}, Entry{&uiKeys, "Keys", "key"},
                           Entry{&uiCityCoins, "CityCoins", "city_coin"}}) {
        Engine::ImageWidget& back = strip.Add<Engine::ImageWidget>(e.name);
        back.sizeDelta = {200, 64};
        back.sprite = "rounded";
        back.color = Engine::Color(0.05f, 0.06f, 0.1f, 0.7f);
        back.raycastTarget = false;
        // The strip must stay the direct parent of this root, since PlaceInCorner finds it through
        // the coins' root.
        e.counter->root = &back;
        e.counter->currencyTargetPos =
            &HudWidgets::Image(back, "Icon", {0, 0.5f}, {48, 48}, Engine::Color::White(), e.sprite, {32, 0});
        e.counter->label = &HudWidgets::Text(back, "Value", {0.6f, 0.5f}, {130, 56}, 34, "0");
        e.counter->poppingCurrencyCont = &flying;
        e.counter->coinSprite = e.sprite;
    }
    // The experience gems fly to the level counter's corner of the screen.
    xp.currencyTargetPos = &HudWidgets::Group(*layer, "XpTarget", {0.5f, 1}, {10, 10}, {0, -60});
    // Shares the flying layer with the wallet, but gets no root or label here: the gems are its
    // whole display.
    xp.poppingCurrencyCont = &flying;
    xp.coinSize = {30, 30};
}

void UIHud::Update() {
    // Unscaled time keeps the counters moving while the game's time scale is 0, as it is during a
    // revive offer.
    const float now = float(GetTime().UnscaledNow());
    const float dt = GetTime().UnscaledDeltaTime();
    bool any = false, all = true;
    for (size_t i = 0; i < 3; ++i) {
        UIPoppingCounter* c = WalletCounter(i);
        c->Refresh();
        c->Update(now, dt);
        const bool visible = c->IsVisible(now);
        any = any || visible;
        all = all && visible;
    }
    // Needs no Refresh, as its value is a constant 0. It stays out of the two flags because it is
    // kept visible and would hold walletOpen on.
    xp.Update(now, dt);
    walletOpen = any;
    walletFull = all;
}

} // namespace Wavecity
