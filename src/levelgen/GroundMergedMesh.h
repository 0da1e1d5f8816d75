#pragma once
// The merged floor of a section: the tile meshes the ground build replaced, each placed by a matrix in
// this object's frame. Once the scene has a render system, they are combined into one library mesh
// and drawn by a MeshRenderer on this object, without shadows, in the material of its first tile (or
// the ambiance's "ground" material when an AmbianceSpecialColor asks for it).
#include "engine/math/Matrix4x4.h"
#include "engine/scene/Component.h"

#include <string>
#include <vector>

namespace Wavecity {

class GroundMergedMesh : public Engine::Component {
    WAVECITY_COMPONENT(GroundMergedMesh)
public:
    struct Part {
        std::string mesh;
        Engine::Matrix4x4 toLocal;
    };
    std::vector<Part> parts;
    // The material of the first merged tile.
    std::string material;

    // The library mesh once built; empty before.
    const std::string& MeshName() const { return meshName; }
    // Builds the mesh now when a render system is there; true when it is (or already was) built.
    bool TryBuild();

protected:
    void LateUpdate() override;

private:
    std::string meshName;
};

} // namespace Wavecity
