#pragma once
// Registers the effect components and the scene helpers with the engine, so that templates can name
// them.
namespace Engine {
class ComponentRegistry;
}

namespace Toolkit {
void RegisterFxTypes(Engine::ComponentRegistry& components);
}
