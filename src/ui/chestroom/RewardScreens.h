#pragma once
// Puts the chest room and the idle pop-up into the game: their screens from data/templates/ui, on a
// layer above the run's interface and the menu; the run's interface opens the chest room when a key
// was caught and the room is due, and the idle pop-up is asked every frame whether to show. The
// world-reward pop-up is the main menu's: the menu shows through it the rewards the city has passed.
//
//     RewardScreens screens = AddRewardScreens(scene, assets, hud, *app, &input, menu);
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <functional>

namespace Engine {
class AssetDatabase;
class Widget;
class InputState;
class Scene;
} // namespace Engine

namespace Wavecity {

class AppController;
class UIChestRoomPopup;
class UIIdleRewardPopup;
class UIMainMenu;
class UIWorldRewardPopup;
struct HudObjects;

// The screens' templates.
inline constexpr const char* kChestRoomTemplate = "ui/chest_room";
inline constexpr const char* kIdlePopupTemplate = "ui/idle_popup";
inline constexpr const char* kWorldRewardPopupTemplate = "ui/world_reward_popup";

// Asks the idle pop-up every frame whether to show, while it is hidden and no world reward shows
// (one pop-up at a time takes the keys).
class UIRewardScreens : public Engine::Component {
    WAVECITY_COMPONENT(UIRewardScreens)
public:
    Engine::ComponentHandle<UIIdleRewardPopup> idlePopup;
    Engine::ComponentHandle<UIWorldRewardPopup> worldReward;

protected:
    void Update() override;
};

struct RewardScreens {
    Engine::ComponentHandle<UIChestRoomPopup> chestRoom;
    Engine::ComponentHandle<UIIdleRewardPopup> idlePopup;
    Engine::ComponentHandle<UIWorldRewardPopup> worldReward;
};

// A reward pop-up is in front and takes the keys: the screens beneath leave them alone.
bool RewardScreenInFront();

// What the session's visits opened, and the idle coins it collected.
int32_t ChestsOpened(const RewardScreens& screens);
int64_t IdleCollected(const RewardScreens& screens);
// The world rewards for a report: how far they were granted (`maxWorldIdx`, `maxWorldProgress`) and
// what this session granted, in order ("coins 150", "item glass_cannon", "skin skater").
nlohmann::json WorldRewardsJson(AppController& app);

// The button a simple player presses next on a reward screen that shows: on the idle pop-up the
// doubling when a video is on offer, else collect; in the chest room a closed chest while openings
// are left, then the offer of more openings, then the way back; on a world reward its confirmation.
// None when no such screen shows or an answer is awaited.
Engine::Widget* NextRewardTap(const RewardScreens& screens);

RewardScreens AddRewardScreens(Engine::Scene& scene, Engine::AssetDatabase& assets, const HudObjects& hud,
                               AppController& app, Engine::InputState* input, UIMainMenu* menu = nullptr);
// Whether one of the reward screens shows.
bool AnyRewardScreenShowing(const RewardScreens& screens);

} // namespace Wavecity
