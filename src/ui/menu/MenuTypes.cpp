/*
 * Makes the two menu components known to the component registry and ShowMainMenu reachable under a
 * string name, which stays the same if the C++ method is renamed.
 */
#include "ui/menu/MenuTypes.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/scene/MethodRegistry.h"
#include "ui/menu/CampaignAutoplay.h"
#include "ui/menu/UIInterimMenu.h"

namespace Wavecity {

void RegisterMenuTypes(Engine::ComponentRegistry& components) {
    components.Register<UIInterimMenu>();
    components.Register<CampaignAutoplay>();
}

void RegisterMenuMethods(Engine::MethodRegistry& methods) {
    methods.Register<UIInterimMenu>("ShowMainMenu", &UIInterimMenu::ShowMainMenu);
}

} // namespace Wavecity
