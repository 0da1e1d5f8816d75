#pragma once
// Registration of the level generation's component and definition types with the engine registries,
// and of the methods that data-wired events and the debug panel may call by name.
namespace Engine {
class AssetRegistry;
class ComponentRegistry;
class MethodRegistry;
} // namespace Engine

namespace Wavecity {

void RegisterLevelgenTypes(Engine::ComponentRegistry& components, Engine::AssetRegistry& assets);
// VolumetricGooToggle ToggleVolumtericGoo(bool).
void RegisterLevelgenMethods(Engine::MethodRegistry& methods);

} // namespace Wavecity
