#pragma once
// Registers the meta game's components and the methods scenes may wire to them.
namespace Engine {
class AssetRegistry;
class ComponentRegistry;
class MethodRegistry;
} // namespace Engine

namespace Wavecity {
void RegisterMetaTypes(Engine::ComponentRegistry& components, Engine::AssetRegistry& assets);
void RegisterMetaMethods(Engine::MethodRegistry& methods);
} // namespace Wavecity
