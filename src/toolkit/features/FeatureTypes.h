#pragma once
// Makes the feature-switch components and definitions known to templates and the asset database by
// their type names; called once at start-up.
#include "engine/assets/AssetRegistry.h"
#include "engine/assets/ComponentRegistry.h"

namespace Toolkit {

void RegisterFeatureTypes(Engine::ComponentRegistry& components, Engine::AssetRegistry& assets);

} // namespace Toolkit
