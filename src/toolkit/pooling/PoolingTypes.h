#pragma once
// Registers the pooling components with the engine, so that templates can name them.
namespace Engine {
class ComponentRegistry;
}

namespace Toolkit {
void RegisterPoolingTypes(Engine::ComponentRegistry& components);
}
