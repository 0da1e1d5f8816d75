#pragma once
// Every component, definition and data-wired method the game's data may name, from every layer of
// the game library. The executable registers them through it, and so do the tests' worlds, which link
// the game library but not the executable's set-up.
namespace Engine {
class AssetDatabase;
class MethodRegistry;
} // namespace Engine

namespace Wavecity {

void RegisterGameTypes(Engine::AssetDatabase& assets, Engine::MethodRegistry& methods);

} // namespace Wavecity
