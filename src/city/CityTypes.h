#pragma once
// Registers the city's components and definitions.
namespace Engine {
class AssetRegistry;
class ComponentRegistry;
} // namespace Engine

namespace Wavecity::CityBuilding {
void RegisterCityTypes(Engine::ComponentRegistry& components, Engine::AssetRegistry& assets);
} // namespace Wavecity::CityBuilding
