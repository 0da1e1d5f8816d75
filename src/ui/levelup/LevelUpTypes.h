#pragma once
// Registration of the level-up panel's component types and bindable methods.
namespace Engine {
class ComponentRegistry;
class MethodRegistry;
} // namespace Engine

namespace Wavecity {

void RegisterLevelUpTypes(Engine::ComponentRegistry& components);
void RegisterLevelUpMethods(Engine::MethodRegistry& methods);

} // namespace Wavecity
