#pragma once
// Registration of the level generation's component and definition types with the engine registries.
namespace Engine {
class AssetRegistry;
class ComponentRegistry;
} // namespace Engine

namespace Wavecity {

void RegisterLevelgenTypes(Engine::ComponentRegistry& components, Engine::AssetRegistry& assets);

} // namespace Wavecity
