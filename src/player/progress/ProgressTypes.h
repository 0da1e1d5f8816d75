#pragma once
// Registration of the character's progress types (level, catcher, auto-catcher, buffs handler, item
// and buff definitions) with the engine registries.
namespace Engine {
class AssetRegistry;
class ComponentRegistry;
} // namespace Engine

namespace Wavecity {

void RegisterProgressTypes(Engine::ComponentRegistry& components, Engine::AssetRegistry& assets);

} // namespace Wavecity
