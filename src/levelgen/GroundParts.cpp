/*
 * Switches walls between solid and passable, hides the look of parts, and gathers tile meshes into
 * the generator's GroundMergedMesh. Hiding has to come before merging, because the merge picks up
 * active combined meshes and a part switched off by HideRenderers is thereby left out of the
 * floor.
 */
#include "levelgen/GroundParts.h"

#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/SceneObject.h"
#include "levelgen/GroundGenerator.h"
#include "levelgen/GroundMergedMesh.h"

#include <vector>

namespace Wavecity::GroundParts {

void SetTrigger(Engine::SceneObject& wall, bool trigger) {
    std::vector<Engine::Collider*> colliders;
    wall.GetComponents(colliders);
    for (Engine::Collider* c : colliders)
        c->SetIsTrigger(trigger);
}

// Reads one collider, while SetTrigger writes to them all; a wall without a collider counts as
// solid.
bool IsTrigger(const Engine::SceneObject& wall) {
    const Engine::Collider* c = wall.GetComponent<Engine::Collider>();
    return c && c->IsTrigger();
}

void HideRenderers(Engine::SceneObject& root) {
    std::vector<Engine::MeshRenderer*> renderers;
    root.GetComponentsInChildren(renderers, true);
    for (Engine::MeshRenderer* r : renderers) {
        // Only the look goes: a wall keeps its collider (the finish stands between the end tile's side
        // walls), while a part with nothing but looks is switched off so the floor merge leaves it out.
        if (&r->Object() == &root || r->Object().GetComponent<Engine::Collider>())
            r->SetVisible(false);
        else
            r->Object().SetActive(false);
    }
}

void MergeGroundMeshes(GroundGenerator& generator) {
    std::vector<CombinedMesh*> items;
    generator.GetComponentsInChildren(items);
    GroundMergedMesh* merged = generator.GetComponent<GroundMergedMesh>();
    if (!merged) merged = generator.Object().AddComponent<GroundMergedMesh>();
    merged->parts.clear();
    const Engine::Matrix4x4& worldToLocal = generator.GetTransform().WorldToLocalMatrix();
    for (CombinedMesh* item : items) {
        // The mesh may sit on another object than the CombinedMesh, so both the renderer and the
        // matrix are taken from the holder.
        Engine::SceneObject* holder = item->meshFilter ? item->meshFilter.Get() : &item->Object();
        const Engine::MeshRenderer* mesh = holder ? holder->GetComponent<Engine::MeshRenderer>() : nullptr;
        if (!mesh) {
            Engine::Log::ErrorIn(item->Object().Path(), "mesh filter is null");
            continue;
        }
        // Must be tested before the push below, while the list is still empty for the first usable
        // tile.
        if (merged->parts.empty()) merged->material = mesh->material;
        // Goes from the tile's frame to the world and from there into the generator's frame, so
        // the merged floor follows the generator when it moves.
        merged->parts.push_back({mesh->mesh, worldToLocal * holder->GetTransform().LocalToWorldMatrix()});
        item->Object().SetActive(false);
    }
    // Without a render system this returns false, and the component's LateUpdate tries again.
    merged->TryBuild();
}

} // namespace Wavecity::GroundParts
