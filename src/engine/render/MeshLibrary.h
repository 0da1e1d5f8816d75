#pragma once
// The meshes a renderer can draw, by id and by name. The primitives are registered at construction
// under "box", "sphere", "capsule", "cylinder", "cone", "plane", "disc" and "quad"; more come from
// code or from OBJ files under data/. A mesh's revision grows when it is replaced so drivers
// re-upload it.
#include "engine/render/MeshData.h"
#include "engine/render/RenderTypes.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

class MeshLibrary {
public:
    MeshLibrary();

    // Adds a mesh, or replaces the one of the same name (keeping its id).
    MeshId Add(std::string name, MeshData data);
    // Loads an OBJ file; logs the file and the fault and returns an invalid id when it cannot.
    MeshId LoadObj(std::string name, const std::filesystem::path& file);
    // Invalid when no mesh has that name.
    MeshId Find(std::string_view name) const;

    // Misuse (an invalid or unknown id) throws: a draw of a mesh that never existed is a program fault.
    const MeshData& Get(MeshId id) const;
    const std::string& Name(MeshId id) const;
    uint32_t Revision(MeshId id) const;
    size_t Count() const { return entries.size(); }

private:
    struct Entry {
        std::string name;
        MeshData data;
        uint32_t revision = 1;
    };
    const Entry& At(MeshId id) const;
    std::vector<Entry> entries;
};

} // namespace Engine
