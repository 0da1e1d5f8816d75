#pragma once
// Registration of the enemies' component and definition types with the engine registries.
namespace Engine {
class AssetRegistry;
class ComponentRegistry;
} // namespace Engine

namespace Wavecity {

void RegisterEnemiesTypes(Engine::ComponentRegistry& components, Engine::AssetRegistry& assets);

} // namespace Wavecity
