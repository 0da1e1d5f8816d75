/*
 * Builds the reward pop-ups from their templates, wires them to the controllers, the wallet and
 * the main menu, and answers questions about them for other code. AddRewardScreens does the wiring
 * and returns handles to the pop-ups; the query functions take those handles and treat an empty
 * one as a screen that does not show. RewardScreenInFront needs no handles, since it looks at the
 * input's blockers instead. Callbacks given to longer-lived objects capture handles rather than
 * pointers and test them on each call.
 */
#include "ui/chestroom/RewardScreens.h"

#include "city/CityBuildingController.h"
#include "city/CityBuildingScene.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/assets/AssetError.h"
#include "engine/assets/Instantiate.h"
#include "engine/scene/Scene.h"
#include "engine/ui/ButtonWidget.h"
#include "engine/ui/Canvas.h"
#include "gamecore/InputController.h"
#include "meta/AppController.h"
#include "meta/SavedDataController.h"
#include "meta/idle/IdleController.h"
#include "meta/rewards/ChestRoomController.h"
#include "meta/rewards/WorldRewardsController.h"
#include "run/CoreController.h"
#include "toolkit/menus/UIMenusController.h"
#include "ui/chestroom/UIChestRoomPopup.h"
#include "ui/chestroom/UIIdleRewardPopup.h"
#include "ui/hud/Hud.h"
#include "ui/hud/HudWidgets.h"
#include "ui/hud/UICoreGame.h"
#include "ui/hud/UIHud.h"
#include "ui/screens/UIMainMenu.h"
#include "ui/screens/UIWorldRewardPopup.h"

#include <nlohmann/json.hpp>

#include <string>

namespace Wavecity {

namespace {
// The screen's menu is one of the interface's: on its stack while it shows (so that other pop-ups
// wait for it), and the back key goes to it.
void JoinMenus(const HudObjects& hud, Toolkit::UIMenuBase& menu) {
    if (Toolkit::UIMenusController* menus = hud.menus.Get()) {
        menus->AllSubMenus.emplace_back(&menu);
        menus->InitSubMenu(menu);
    }
}

// Instantiates the template under `parent` and returns its T component. A template without that
// component throws an AssetError naming the file, so "ui/idle_popup" is reported as
// "templates/ui/idle_popup.json"; callers can therefore use the reference without a test.
template <typename T>
T& ScreenFromTemplate(Engine::Scene& scene, Engine::AssetDatabase& assets, const char* id,
                      Engine::SceneObject* parent) {
    Engine::SceneObject* object = Engine::Instantiate(assets.GetTemplate(id), scene, parent, false);
    T* screen = object->GetComponent<T>();
    if (!screen)
        throw Engine::AssetError(std::string("templates/") + id + ".json", "components",
                                 std::string("the screen needs its ") + std::string(T::StaticTypeName()));
    return *screen;
}
// The main menu's world-reward pop-up, and the menu told when a city is completed by paying.
Engine::ComponentHandle<UIWorldRewardPopup>
AddWorldRewardPopup(Engine::Scene& scene, Engine::AssetDatabase& assets, const HudObjects& hud,
                    AppController& app, Engine::InputState* input, Engine::Widget& layer, UIMainMenu& menu) {
    auto& popup =
        ScreenFromTemplate<UIWorldRewardPopup>(scene, assets, kWorldRewardPopupTemplate, hud.root.Get());
    popup.app = &app;
    popup.input = input;
    popup.BindWidgets(layer, hud.canvas);
    JoinMenus(hud, popup);
    menu.worldRewardPopup = Engine::HandleOf(&popup);
    // A scene without a city, or a city without a controller, just leaves out the subscription;
    // the pop-up itself is still bound and handed to the menu.
    auto* cities = scene.FindComponent<CityBuilding::CityBuildingScene>(true);
    if (CityBuilding::CityBuildingController* controller = cities ? cities->Controller() : nullptr) {
        const Engine::ComponentHandle<UIMainMenu> m = Engine::HandleOf(&menu);
        controller->onCityCompleted.Subscribe(&menu, [m] {
            if (UIMainMenu* mainMenu = m.Get()) mainMenu->OnCityCompleted();
        });
    }
    return Engine::HandleOf(&popup);
}
} // namespace

// An empty worldReward handle, as when no main menu was given, holds nothing back: the idle pop-up
// is still asked.
void UIRewardScreens::Update() {
    if (const UIWorldRewardPopup* world = worldReward.Get(); world && world->IsShowing()) return;
    if (UIIdleRewardPopup* popup = idlePopup.Get(); popup && !popup->IsShowing()) popup->CheckShow();
}

// The chest room and the idle pop-up add their object as a blocker when they show and remove it in
// Hide, so the answer follows them without a flag of its own. Without an input controller it is
// false.
bool RewardScreenInFront() {
    // The pop-ups block play while they show: they are among the input's blockers.
    const InputController* input = InputController::Instance();
    if (!input) return false;
    for (const Engine::ObjectHandle& blocker : input->Blockers())
        if (const Engine::SceneObject* o = blocker.Get())
            if (o->GetComponent<UIChestRoomPopup>() || o->GetComponent<UIIdleRewardPopup>() ||
                o->GetComponent<UIWorldRewardPopup>())
                return true;
    return false;
}

int32_t ChestsOpened(const RewardScreens& screens) {
    const UIChestRoomPopup* room = screens.chestRoom.Get();
    return room ? room->chestsOpened : 0;
}

// Two handles are followed, the pop-up and then its controller; if either is empty the count is 0.
int64_t IdleCollected(const RewardScreens& screens) {
    const UIIdleRewardPopup* popup = screens.idlePopup.Get();
    const IdleController* idle = popup ? popup->idle.Get() : nullptr;
    return idle ? idle->sessionCollected : 0;
}

// Reads the saved progress and the session's granted list without changing either. The saved data
// controller must exist, as it is used without a test.
nlohmann::json WorldRewardsJson(AppController& app) {
    const WorldRewardData& done = app.savedDataController->GetSavedData().worldRewardsData;
    nlohmann::json granted = nlohmann::json::array();
    // Whatever is neither CURRENCY nor UNLOCK_ITEM is written as a skin, so a new reward type
    // needs its own branch here. Only currency uses the quantity; the others are told by id.
    for (const WorldRewardUnitDef& r : app.WorldRewards().Granted())
        granted.push_back(r.type == WorldRewardType::CURRENCY      ? "coins " + std::to_string(r.qty)
                          : r.type == WorldRewardType::UNLOCK_ITEM ? "item " + r.id
                                                                   : "skin " + r.id);
    return {
        {"maxWorldIdx", done.maxWorldIdx}, {"maxWorldProgress", done.maxWorldProgress}, {"granted", granted}};
}

namespace {
// The button when it can be pressed now.
Engine::ButtonWidget* Pressable(Engine::ButtonWidget* b) {
    return b && b->ActiveInHierarchy() && b->IsInteractable() ? b : nullptr;
}
} // namespace

// Asks the pop-ups themselves through the handles, unlike RewardScreenInFront, which goes by the
// input's blockers.
bool AnyRewardScreenShowing(const RewardScreens& screens) {
    const UIChestRoomPopup* room = screens.chestRoom.Get();
    const UIIdleRewardPopup* idle = screens.idlePopup.Get();
    const UIWorldRewardPopup* world = screens.worldReward.Get();
    return (room && room->IsShowing()) || (idle && idle->IsShowing()) || (world && world->IsShowing());
}

// The screens are tried in a fixed order: world reward, idle pop-up, chest room. The first one
// showing decides alone, so if its buttons cannot be pressed the answer is null rather than a
// button of a screen further down the order.
Engine::Widget* NextRewardTap(const RewardScreens& screens) {
    if (UIWorldRewardPopup* world = screens.worldReward.Get(); world && world->IsShowing())
        return Pressable(world->ConfirmButton());
    if (UIIdleRewardPopup* idle = screens.idlePopup.Get(); idle && idle->IsShowing()) {
        if (Engine::ButtonWidget* twice = Pressable(idle->DoubleButton())) return twice;
        return Pressable(idle->CollectButton());
    }
    UIChestRoomPopup* room = screens.chestRoom.Get();
    if (!room || !room->IsShowing()) return nullptr;
    // Refresh turns off opened chests, and all chests once the visit is finished or a video is
    // awaited, so the first pressable one is also one that can still be opened.
    for (Engine::ButtonWidget* chest : room->ChestButtons())
        if (Pressable(chest)) return chest;
    if (Engine::ButtonWidget* more = Pressable(room->MoreAttemptsButton())) return more;
    return Pressable(room->ContinueButton());
}

// Needs a HUD whose root and canvas exist, since both are used without a test. The core game, the
// wallet and the menu are optional, and what depends on them is skipped when they are absent.
RewardScreens AddRewardScreens(Engine::Scene& scene, Engine::AssetDatabase& assets, const HudObjects& hud,
                               AppController& app, Engine::InputState* input, UIMainMenu* menu) {
    RewardScreens out;
    Engine::SceneObject* root = hud.root.Get();
    // The pop-ups share this one layer, so their widgets are built side by side under it.
    Engine::Widget& layer = HudWidgets::Layer(hud.canvas->Root(), "Rewards");
    ChestRoomController* room = app.chestRoomController.Get();

    auto& chests = ScreenFromTemplate<UIChestRoomPopup>(scene, assets, kChestRoomTemplate, root);
    // The controllers and the input are set before anything can call Show; without its controller
    // the chest room refuses to open.
    chests.chestRoom = app.chestRoomController;
    chests.core = hud.core;
    chests.input = input;
    chests.BindWidgets(layer, hud.canvas);
    JoinMenus(hud, chests);
    out.chestRoom = Engine::HandleOf(&chests);
    if (UICoreGame* game = hud.coreGame.Get()) {
        game->chestRoom = Engine::ComponentHandle<Toolkit::UIMenuBase>(&chests);
        // The handle is captured instead of the raw pointer: if the controller goes away, the
        // question is answered with false.
        const Engine::ComponentHandle<ChestRoomController> handle = app.chestRoomController;
        game->chestRoomShouldDisplay = [handle] {
            const ChestRoomController* c = handle.Get();
            return c && c->ShouldDisplayChestRoom();
        };
    }
    if (UIHud* wallet = hud.wallet.Get(); wallet && room) {
        const Engine::ComponentHandle<ChestRoomController> handle = app.chestRoomController;
        wallet->keysHeld = [handle] {
            const ChestRoomController* c = handle.Get();
            return c ? c->GetChestKeysCount() : int64_t(0);
        };
        // Read once during this set-up, whereas keysHeld is asked anew at each call.
        wallet->chestRoomEnabled = ChestRoomController::IsFeatureActive();
        // The wallet and its key display get the same threshold from the definition; without a
        // definition both keep the values they had.
        if (const ChestRoomDef* def = room->Def.Get())
            wallet->keysNeeded = wallet->uiKeys.keysNeeded = def->nbrKeyForHaveChestRoom;
    }

    auto& idle = ScreenFromTemplate<UIIdleRewardPopup>(scene, assets, kIdlePopupTemplate, root);
    idle.idle = app.idleController;
    idle.input = input;
    idle.BindWidgets(layer, hud.canvas);
    JoinMenus(hud, idle);
    out.idlePopup = Engine::HandleOf(&idle);
    // The asker lives on the HUD's root object and gets copies of the handles, so its Update runs
    // apart from the RewardScreens value returned here.
    auto* asker = root->AddComponent<UIRewardScreens>();
    asker->idlePopup = out.idlePopup;

    if (menu) out.worldReward = AddWorldRewardPopup(scene, assets, hud, app, input, layer, *menu);
    // Copied only after the world pop-up has been made; earlier the handle would still be empty
    // and the idle pop-up would not wait for it.
    asker->worldReward = out.worldReward;
    return out;
}

} // namespace Wavecity
