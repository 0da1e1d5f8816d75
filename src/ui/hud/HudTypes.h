#pragma once
// Registration of the in-run interface's component types and bindable methods.
namespace Engine {
class ComponentRegistry;
class MethodRegistry;
} // namespace Engine

namespace Wavecity {

void RegisterHudTypes(Engine::ComponentRegistry& components);
void RegisterHudMethods(Engine::MethodRegistry& methods);

} // namespace Wavecity
