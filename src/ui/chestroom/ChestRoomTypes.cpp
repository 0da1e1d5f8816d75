/*
 * Hands four reward component types to the component registry, and three button handlers of two of
 * them to the method registry, each under a string name.
 */
#include "ui/chestroom/ChestRoomTypes.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/scene/MethodRegistry.h"
#include "ui/chestroom/RewardScreens.h"
#include "ui/chestroom/UIChestRoomPopup.h"
#include "ui/chestroom/UIIdleRewardPopup.h"
#include "ui/screens/UIWorldRewardPopup.h"

namespace Wavecity {

void RegisterChestRoomTypes(Engine::ComponentRegistry& components) {
    components.Register<UIChestRoomPopup>();
    components.Register<UIIdleRewardPopup>();
    components.Register<UIRewardScreens>();
    components.Register<UIWorldRewardPopup>();
}

void RegisterChestRoomMethods(Engine::MethodRegistry& methods) {
    // The quoted names are plain strings: renaming a method in C++ leaves its registered name as
    // it was, so data that uses the old name must be considered separately.
    methods.Register<UIChestRoomPopup>("MoreAttemptsButtonClicked",
                                       &UIChestRoomPopup::MoreAttemptsButtonClicked);
    methods.Register<UIIdleRewardPopup>("CollectAndQuit", &UIIdleRewardPopup::CollectAndQuit);
    methods.Register<UIIdleRewardPopup>("DoubleAndQuit", &UIIdleRewardPopup::DoubleAndQuit);
}

} // namespace Wavecity
