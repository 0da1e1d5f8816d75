#pragma once
// Registration of the character's component and definition types with the engine registries.
namespace Engine {
class AssetRegistry;
class ComponentRegistry;
class MethodRegistry;
} // namespace Engine

namespace Wavecity {

void RegisterPlayerTypes(Engine::ComponentRegistry& components, Engine::AssetRegistry& assets);
// Methods that data-wired listeners may call on the character's components.
void RegisterPlayerMethods(Engine::MethodRegistry& methods);

} // namespace Wavecity
