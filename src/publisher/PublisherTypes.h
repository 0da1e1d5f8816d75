#pragma once
// Registers the publisher adapter's components and definitions with the engine. The folder holds the
// facade over the publisher's services (MetaServices), its thin adapter, the kit interfaces and the
// local kit every build uses; it builds on the toolkit and the engine only.
namespace Engine {
class AssetRegistry;
class ComponentRegistry;
} // namespace Engine

namespace Wavecity {
void RegisterPublisherTypes(Engine::ComponentRegistry& components, Engine::AssetRegistry& assets);
}
