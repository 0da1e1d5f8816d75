#pragma once
// Registration of the pause panel's component type and bindable methods.
namespace Engine {
class ComponentRegistry;
class MethodRegistry;
} // namespace Engine

namespace Wavecity {

void RegisterPauseTypes(Engine::ComponentRegistry& components);
void RegisterPauseMethods(Engine::MethodRegistry& methods);

} // namespace Wavecity
