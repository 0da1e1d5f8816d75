#pragma once
// Makes the localization components known to templates by their type names; called once at start-up.
#include "engine/assets/ComponentRegistry.h"

namespace Toolkit {

void RegisterLocalizationTypes(Engine::ComponentRegistry& components);

} // namespace Toolkit
