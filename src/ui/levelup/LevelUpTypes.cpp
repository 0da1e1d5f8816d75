/*
 * Makes the level-up panel's components known to the component registry and its bindable methods
 * known by name to the method registry.
 */
#include "ui/levelup/LevelUpTypes.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/scene/MethodRegistry.h"
#include "ui/levelup/GameIcons.h"
#include "ui/levelup/UILevelUp.h"
#include "ui/levelup/UILevelUpItemSlot.h"

namespace Wavecity {

void RegisterLevelUpTypes(Engine::ComponentRegistry& components) {
    components.Register<UILevelUp>();
    components.Register<UILevelUpItemSlot>();
    components.Register<UIIconSet>();
}

void RegisterLevelUpMethods(Engine::MethodRegistry& methods) {
    // The string is the name a method is registered under, so renaming the C++ method should leave
    // it unchanged.
    methods.Register<UILevelUp>("PauseGame", &UILevelUp::PauseGame);
    methods.Register<UILevelUp>("TakeAll", &UILevelUp::TakeAll);
    methods.Register<UILevelUp>("Show", &UILevelUp::Show);
    methods.Register<UILevelUp>("Hide", &UILevelUp::Hide);
    methods.Register<UILevelUpItemSlot>("OnClick", &UILevelUpItemSlot::OnClick);
}

} // namespace Wavecity
