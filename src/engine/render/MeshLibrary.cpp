/*
 * Stores meshes in one growing list where a mesh's id is its index. Adding goes through a name
 * lookup, so a known name replaces data in place and a new one is appended; an OBJ file joins the
 * same path after parsing. Reads by id pass through one checked accessor that throws on a bad id.
 */
#include "engine/render/MeshLibrary.h"

#include "engine/core/Log.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace Engine {

MeshLibrary::MeshLibrary() {
    Add("box", Primitives::Box());
    Add("sphere", Primitives::Sphere());
    Add("capsule", Primitives::Capsule());
    Add("cylinder", Primitives::Cylinder());
    Add("cone", Primitives::Cone());
    Add("plane", Primitives::Plane());
    Add("disc", Primitives::Disc());
    Add("quad", Primitives::Quad());
}

MeshId MeshLibrary::Add(std::string name, MeshData data) {
    // The lookup must come before the name is moved into the new entry. Entries are not erased, so
    // an index handed out earlier keeps its meaning.
    MeshId existing = Find(name);
    if (existing.IsValid()) {
        Entry& e = entries[existing.value];
        e.data = std::move(data);
        ++e.revision;
        return existing;
    }
    entries.push_back({std::move(name), std::move(data), 1});
    return MeshId{static_cast<uint32_t>(entries.size() - 1)};
}

MeshId MeshLibrary::LoadObj(std::string name, const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        Log::ErrorIn(file.string(), "cannot read mesh file");
        return {};
    }
    std::stringstream text;
    text << in.rdbuf();
    // Parsing into a local leaves a mesh already held under this name untouched when the text is
    // malformed.
    MeshData data;
    std::string error;
    if (!ParseObjMesh(text.str(), data, error)) {
        Log::ErrorIn(file.string(), "bad mesh: {}", error);
        return {};
    }
    return Add(std::move(name), std::move(data));
}

MeshId MeshLibrary::Find(std::string_view name) const {
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i].name == name) return MeshId{static_cast<uint32_t>(i)};
    return {};
}

const MeshLibrary::Entry& MeshLibrary::At(MeshId id) const {
    if (!id.IsValid() || id.value >= entries.size())
        throw std::out_of_range("MeshLibrary: no mesh with id " + std::to_string(id.value));
    return entries[id.value];
}

const MeshData& MeshLibrary::Get(MeshId id) const {
    return At(id).data;
}
const std::string& MeshLibrary::Name(MeshId id) const {
    return At(id).name;
}
uint32_t MeshLibrary::Revision(MeshId id) const {
    return At(id).revision;
}

} // namespace Engine
