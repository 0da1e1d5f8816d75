#pragma once
// Makes the menu framework's components known to templates by their type names; called once at
// start-up.
#include "engine/assets/ComponentRegistry.h"

namespace Toolkit {

void RegisterMenusTypes(Engine::ComponentRegistry& components);

} // namespace Toolkit
