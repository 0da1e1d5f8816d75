#pragma once
// Registers the chest room's and the idle pop-up's components and methods.
namespace Engine {
class ComponentRegistry;
class MethodRegistry;
} // namespace Engine

namespace Wavecity {
void RegisterChestRoomTypes(Engine::ComponentRegistry& components);
void RegisterChestRoomMethods(Engine::MethodRegistry& methods);
} // namespace Wavecity
