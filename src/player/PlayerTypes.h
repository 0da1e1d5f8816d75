#pragma once
// Registration of the character's component and definition types with the engine registries.
#include <string>

namespace Engine {
class AssetRegistry;
class ComponentRegistry;
class MethodRegistry;
class ObjectTemplate;
} // namespace Engine

namespace Wavecity {

// Also sets the "player" template check of the character definition (CheckPlayerTemplate).
void RegisterPlayerTypes(Engine::ComponentRegistry& components, Engine::AssetRegistry& assets);
// Methods that data-wired listeners may call on the character's components.
void RegisterPlayerMethods(Engine::MethodRegistry& methods);

// What every character template must carry, checked at load: a Player on its root whose HP and heal
// stats both have a stat override, and a health that is not destroyed at death (the character may be
// revived). Returns the first problem found, or an empty string.
std::string CheckPlayerTemplate(const Engine::ObjectTemplate& prefab);

} // namespace Wavecity
