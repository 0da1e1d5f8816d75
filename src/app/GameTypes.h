#pragma once
// Every component, definition and data-wired method the game's data may name, from every layer.
namespace Engine {
class AssetDatabase;
class MethodRegistry;
} // namespace Engine

namespace App {

void RegisterGameTypes(Engine::AssetDatabase& assets, Engine::MethodRegistry& methods);

} // namespace App
