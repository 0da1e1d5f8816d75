#pragma once
// Registers the screens' component types and the methods data may bind to.
namespace Engine {
class ComponentRegistry;
class MethodRegistry;
} // namespace Engine

namespace Wavecity {
void RegisterScreensTypes(Engine::ComponentRegistry& components);
void RegisterScreensMethods(Engine::MethodRegistry& methods);
} // namespace Wavecity
