#pragma once
// Registers the interim menu's components and methods.
namespace Engine {
class ComponentRegistry;
class MethodRegistry;
} // namespace Engine

namespace Wavecity {
void RegisterMenuTypes(Engine::ComponentRegistry& components);
void RegisterMenuMethods(Engine::MethodRegistry& methods);
} // namespace Wavecity
