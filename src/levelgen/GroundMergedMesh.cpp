/*
 * Joins the listed parts into one library mesh and shows it through a renderer on the same object.
 * LateUpdate repeats TryBuild until meshName is set, so a floor made before the scene has a render
 * system is built in a later frame. The name doubles as the done flag, so parts and material must
 * be filled in before the first call that succeeds.
 */
#include "levelgen/GroundMergedMesh.h"

#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/Scene.h"
#include "levelgen/AmbianceController.h"

#include <set>

namespace Wavecity {

void GroundMergedMesh::LateUpdate() {
    if (meshName.empty()) TryBuild();
}

bool GroundMergedMesh::TryBuild() {
    if (!meshName.empty()) return true;
    Engine::RenderSystem* render = Engine::RenderSystem::Of(*this);
    if (!render) return false;

    // Library meshes live as long as the renderer: a floor that is gone gives its name to the next.
    std::vector<GroundMergedMesh*> others;
    GetScene().FindComponents(others, true);
    std::set<std::string> used;
    for (const GroundMergedMesh* o : others)
        if (o != this && !o->meshName.empty() && !o->IsDestroying()) used.insert(o->meshName);
    for (int k = 0; meshName.empty(); ++k)
        if (std::string name = "ground.merged." + std::to_string(k); !used.contains(name)) meshName = name;

    Engine::MeshData data;
    Engine::MeshLibrary& meshes = render->Meshes();
    for (const Part& part : parts) {
        const Engine::MeshId id = meshes.Find(part.mesh);
        // A part whose mesh is not in the library is left out, and the rest of the floor is still
        // built.
        if (!id.IsValid()) continue;
        const Engine::MeshData& source = meshes.Get(id);
        // Indices count from the start of their own source mesh, so they are shifted by the
        // vertices gathered so far: after a part with 4 vertices, index 2 of the next part becomes
        // 6.
        const uint32_t base = uint32_t(data.vertices.size());
        for (const Engine::MeshVertex& v : source.vertices)
            data.vertices.push_back({part.toLocal.MultiplyPoint3x4(v.position),
                                     part.toLocal.MultiplyVector(v.normal).Normalized(), v.uv});
        for (uint32_t index : source.indices)
            data.indices.push_back(base + index);
    }
    data.RecomputeBounds();
    meshes.Add(meshName, std::move(data));

    Engine::MeshRenderer* renderer = GetComponent<Engine::MeshRenderer>();
    if (!renderer) renderer = Object().AddComponent<Engine::MeshRenderer>();
    renderer->castShadow = false;
    renderer->material = material;
    renderer->SetMesh(meshName);
    renderer->SetMaterial(material);
    // Comes last so that the ambiance's material can replace the one just set.
    if (auto* color = GetComponent<AmbianceSpecialColor>()) color->Apply();
    return true;
}

} // namespace Wavecity
