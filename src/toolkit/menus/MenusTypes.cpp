/*
 * Registers six menu components with the component registry, one call per type. A new component
 * needs its header and a Register line here; UIMenuBase has neither, although its controller is
 * registered.
 */
#include "toolkit/menus/MenusTypes.h"

#include "toolkit/menus/PauseController.h"
#include "toolkit/menus/UIHoldButton.h"
#include "toolkit/menus/UIIncrementableCounter.h"
#include "toolkit/menus/UIIncrementableGauge.h"
#include "toolkit/menus/UIMenusController.h"
#include "toolkit/menus/UIMoveToTarget.h"

namespace Toolkit {

void RegisterMenusTypes(Engine::ComponentRegistry& components) {
    components.Register<UIIncrementableCounter>();
    components.Register<UIIncrementableGauge>();
    components.Register<UIHoldButton>();
    components.Register<UIMenusController>();
    components.Register<UIMoveToTarget>();
    components.Register<PauseController>();
}

} // namespace Toolkit
