#pragma once
// The bot's hands between runs: on the victory screen it freezes the coin multiplier when one is
// offered (else taps Continue), on the game-over screen it goes back to the menu once no revive is on
// offer (the in-run bot decides revives), it closes the settings if they are open, and in the main
// menu it first visits the leaderboard after each run to watch the climb, browses to the highest
// unlocked world and taps Start, after the city bot spent the city coins. Each time the menu
// shows after a run, it first goes to the shop and spends its coins as a simple player would
// (AutoShopper decides, the bot taps the tab, the slot, buy or apply, and the meta items' upgrade
// buttons), then back to the menu. Every answer is a tap on the button's place on screen, through the
// input a person uses, a short while after the screen appears.
// A reward screen in front (the chest room, the idle pop-up) is answered before anything else.
#include "engine/math/Vector.h"
#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"
#include "meta/items/AutoShopper.h"

#include <array>
#include <nlohmann/json.hpp>

#include <optional>

namespace Engine {
class Canvas;
class InputState;
class Widget;
} // namespace Engine

namespace Wavecity {

class AppController;
class UIChestRoomPopup;
class UIIdleRewardPopup;
class UIWorldRewardPopup;
class CityAutoplay;
class UIGameOver;
class UIInterimMenu;
class UIItemChest;
class UILeaderboard;
class UIMainMenu;
class UIMainNavBar;
class UIShop;
class UIVictory;

class CampaignAutoplay : public Engine::Component {
    WAVECITY_COMPONENT(CampaignAutoplay)
public:
    Engine::ComponentHandle<AppController> app;
    Engine::ComponentHandle<UIInterimMenu> settings;
    Engine::ComponentHandle<UIMainMenu> mainMenu;
    Engine::ComponentHandle<UIMainNavBar> navBar;
    Engine::ComponentHandle<UILeaderboard> leaderboard;
    Engine::ComponentHandle<UIShop> shop;
    Engine::ComponentHandle<UIVictory> victory;
    Engine::ComponentHandle<UIGameOver> gameOver;
    Engine::ComponentHandle<UIItemChest> itemChest;
    // The reward screens come first when one shows (the chest room during a run, the idle pop-up).
    Engine::ComponentHandle<UIChestRoomPopup> chestRoom;
    Engine::ComponentHandle<UIIdleRewardPopup> idlePopup;
    Engine::ComponentHandle<UIWorldRewardPopup> worldReward;
    // The city's own bot, which this one waits for while it spends city coins.
    Engine::ComponentHandle<CityAutoplay> city;
    // Frames a screen is looked at before a tap.
    int32_t framesBeforeTap = 20;
    int32_t taps = 0;
    int32_t leaderboardVisits = 0;
    int32_t multipliersTaken = 0;
    // The shop's visits: how many, the coins the purse lost while the shop showed, what was done.
    int32_t shopVisits = 0;
    int64_t coinsSpentInShop = 0;
    // Steps done in the shop, by action (bought, chose, upgraded).
    std::array<int32_t, 3> shopSteps{};
    nlohmann::json ShopJson() const;

    void Bind(Engine::InputState* input, Engine::Canvas* canvas);
    void VisitFields(Engine::FieldVisitor& v) override;

protected:
    void Update() override;

private:
    Engine::Widget* Target();
    void TapWhenReady(Engine::Widget* widget);
    // The shop step under way is over (done, or cannot be done); the shopper plans the next.
    void EndStep();
    // The step under way is forgotten, not counted done (it is planned again).
    void DropStep();
    // The shop's part: begins a visit when the menu shows after a run, and names the next tap of it.
    void BeginShopping();
    Engine::Widget* ShopTarget();
    Engine::Widget* StepTarget(UIShop& s, const ShopStep& step);
    void CountShopSpending();
    bool AdShowing() const;
    Engine::InputState* input = nullptr;
    Engine::Canvas* canvas = nullptr;
    Engine::Widget* looking = nullptr;
    AutoShopper shopper;
    int32_t shoppedAfterRun = -1; // the runs started when the bot last went shopping
    bool shopping = false;
    // The tap that ends the step being done, and the step.
    Engine::Widget* stepEnd = nullptr;
    std::optional<ShopStep> step;
    int64_t coinsSeen = -1;
    int32_t lookedFrames = 0;
    bool held = false;
    Engine::Vector2 heldAt;
};

} // namespace Wavecity
