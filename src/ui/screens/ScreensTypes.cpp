#include "ui/screens/ScreensTypes.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/scene/MethodRegistry.h"
#include "ui/screens/UIGameOver.h"
#include "ui/screens/UIItemChest.h"
#include "ui/screens/UILeaderboard.h"
#include "ui/screens/UIMainMenu.h"
#include "ui/screens/UIMainNavBar.h"
#include "ui/screens/UIRootController.h"
#include "ui/screens/UIVictory.h"

namespace Wavecity {

void RegisterScreensTypes(Engine::ComponentRegistry& components) {
    components.Register<UIVictory>();
    components.Register<UIGameOver>();
    components.Register<UIItemChest>();
    components.Register<UILeaderboard>();
    components.Register<UIMainMenu>();
    components.Register<UIMainNavBar>();
    components.Register<UIRootController>();
}

void RegisterScreensMethods(Engine::MethodRegistry& methods) {
    methods.Register<UIVictory>("Continue", &UIVictory::Continue);
    methods.Register<UIGameOver>("Respawn", &UIGameOver::Respawn);
    methods.Register<UIGameOver>("BackToMenu", &UIGameOver::BackToMenu);
    methods.Register<UIMainMenu>("StartGame", &UIMainMenu::StartGame);
    methods.Register<UIMainMenu>("NextWorld", &UIMainMenu::NextWorld);
    methods.Register<UIMainMenu>("PrevWorld", &UIMainMenu::PrevWorld);
}

} // namespace Wavecity
