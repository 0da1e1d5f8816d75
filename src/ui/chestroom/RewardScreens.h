#pragma once
// Puts the chest room and the idle pop-up into the game: their screens from data/templates/ui, on a
// layer above the run's interface and the menu; the run's interface opens the chest room when a key
// was caught and the room is due, and the idle pop-up is asked every frame whether to show. Each
// return to the menu grants the world rewards the player's progress has passed.
//
//     RewardScreens screens = AddRewardScreens(scene, assets, hud, *app, &input);
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"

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
struct HudObjects;

// The screens' templates.
inline constexpr const char* kChestRoomTemplate = "ui/chest_room";
inline constexpr const char* kIdlePopupTemplate = "ui/idle_popup";

// Asks the idle pop-up every frame whether to show, while it is hidden.
class UIRewardScreens : public Engine::Component {
    WAVECITY_COMPONENT(UIRewardScreens)
public:
    Engine::ComponentHandle<UIIdleRewardPopup> idlePopup;

protected:
    void Update() override;
};

struct RewardScreens {
    Engine::ComponentHandle<UIChestRoomPopup> chestRoom;
    Engine::ComponentHandle<UIIdleRewardPopup> idlePopup;
};

// The completion of a world's city, from 0 to 1. Until the cities exist it stands in as the world
// being won: 1 below the highest unlocked world, 0 for it.
float WorldProgressStandIn(AppController& app, int64_t world);
// Grants the world rewards passed up to the highest unlocked world at `progress(world)`; none
// changes nothing.
void GrantPassedWorldRewards(AppController& app, const std::function<float(int64_t)>& progress);

// A reward pop-up is in front and takes the keys: the screens beneath leave them alone.
bool RewardScreenInFront();

// What the session's visits opened, and the idle coins it collected.
int32_t ChestsOpened(const RewardScreens& screens);
int64_t IdleCollected(const RewardScreens& screens);

// The button a simple player presses next on a reward screen that shows: on the idle pop-up the
// doubling when a video is on offer, else collect; in the chest room a closed chest while openings
// are left, then the offer of more openings, then the way back. None when neither screen shows or
// an answer is awaited.
Engine::Widget* NextRewardTap(const RewardScreens& screens);

RewardScreens AddRewardScreens(Engine::Scene& scene, Engine::AssetDatabase& assets, const HudObjects& hud,
                               AppController& app, Engine::InputState* input);

} // namespace Wavecity
