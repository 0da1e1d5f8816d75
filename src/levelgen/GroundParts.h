#pragma once
// What the ground build needs of the physics and rendering components of its tiles: walls made
// passable, renderers hidden, tile meshes merged into one floor mesh.
namespace Engine {
class SceneObject;
}

namespace Wavecity {

class GroundGenerator;

namespace GroundParts {

// Makes the wall's collider a trigger (passable) or solid.
void SetTrigger(Engine::SceneObject& wall, bool trigger);
bool IsTrigger(const Engine::SceneObject& wall);
// Hides every object holding a renderer under `root` (root included).
void HideRenderers(Engine::SceneObject& root);
// Merges the active combined meshes under the generator into one floor mesh on its object.
void MergeGroundMeshes(GroundGenerator& generator);

} // namespace GroundParts
} // namespace Wavecity
