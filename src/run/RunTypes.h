#pragma once
// Registration of the run's component, definition and method types with the engine registries.
namespace Engine {
class AssetRegistry;
class ComponentRegistry;
class MethodRegistry;
} // namespace Engine

namespace Wavecity {

void RegisterRunTypes(Engine::ComponentRegistry& components, Engine::AssetRegistry& assets);
// Methods that data-wired listeners may call on run components.
void RegisterRunMethods(Engine::MethodRegistry& methods);

} // namespace Wavecity
