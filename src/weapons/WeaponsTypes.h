#pragma once
// Registration of the weapons' component and definition types with the engine registries.
namespace Engine {
class AssetRegistry;
class ComponentRegistry;
class MethodRegistry;
} // namespace Engine

namespace Wavecity {

void RegisterWeaponsTypes(Engine::ComponentRegistry& components, Engine::AssetRegistry& assets);
// Methods that data-wired listeners may call (the HUD's special attack button).
void RegisterWeaponsMethods(Engine::MethodRegistry& methods);

} // namespace Wavecity
