#pragma once
// Registration of the pickup component types (pickups, their spawners and the registry) with the
// engine registries.
namespace Engine {
class AssetRegistry;
class ComponentRegistry;
class MethodRegistry;
} // namespace Engine

namespace Wavecity {

void RegisterPickupsTypes(Engine::ComponentRegistry& components, Engine::AssetRegistry& assets);
void RegisterPickupsMethods(Engine::MethodRegistry& methods);

} // namespace Wavecity
