#pragma once
// Materials: a base colour, an emission colour, a main texture and named float and colour parameters,
// shared by id.
// A shared material changes every object that uses it; an object that needs its own values (a hit
// flash, a dissolve) takes a per-object copy, which it releases when done.
#include "engine/math/Color.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/Texture.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Engine {

struct Material {
    std::string name;
    Color color = Color::White();
    Color emission = Color::Black();
    // Lit by the sun and ambient light; unlit shows `color` + `emission` as they are.
    bool unlit = false;
    // Drawn after the opaque batches with alpha blending (colour alpha and tint alpha).
    bool transparent = false;
    // Sampled with the mesh's UVs and multiplied with `color`; none shows the colour alone. Changing it
    // on a shared material changes every object that uses the material, as any of its values does.
    TextureId mainTexture;
    // Names that a camera's replacement shader looks for ("Gradient"): a camera replacing a tag draws
    // the materials carrying it with its own shading.
    std::vector<std::string> tags;
    bool HasTag(std::string_view tag) const;

    float GetFloat(std::string_view param, float fallback = 0) const;
    void SetFloat(std::string_view param, float value);
    Color GetColor(std::string_view param, Color fallback = Color::White()) const;
    void SetColor(std::string_view param, Color value);
    bool HasFloat(std::string_view param) const;
    bool HasColor(std::string_view param) const;

    // Named parameters in the order they were first set (authored order), so that copies and
    // debug views list them the same way every time.
    std::vector<std::pair<std::string, float>> floats;
    std::vector<std::pair<std::string, Color>> colors;

    // Set on a tinted copy (MaterialLibrary::TintedCopy): the material it was made from, whose batch
    // it is drawn in with its own `color` as per-instance data, so that many tints of one material
    // cost one draw. The renderer then reads only the copy's colour: its other values are the source's.
    MaterialId tintOf;
};

class MaterialLibrary {
public:
    MaterialLibrary();

    // A shared material under its name; a second one of the same name replaces the first's values
    // and keeps its id.
    MaterialId Add(Material material);
    // Invalid when none has that name (copies are not found by name).
    MaterialId Find(std::string_view name) const;
    // A per-object copy of `source`, named after it with " (copy)". It is drawn on its own, whatever
    // it is a copy of.
    MaterialId Copy(MaterialId source);
    // A copy of `source` in another colour, drawn in the batch of the material the tints start from
    // (`source`, or what `source` is itself a tint of). Only its colour is its own: change anything
    // else on a Copy instead.
    MaterialId TintedCopy(MaterialId source, Color color);
    // Frees a copy; shared materials stay for the library's life. Releasing twice is harmless.
    void Release(MaterialId copy);

    bool IsValid(MaterialId id) const;
    bool IsCopy(MaterialId id) const;
    // Misuse (a stale or invalid id) throws.
    Material& Get(MaterialId id);
    const Material& Get(MaterialId id) const;
    // Slots in use (shared and copies).
    size_t LiveCount() const;
    // Grows each time a shared material of a new name is added, so a user that looked a name up in
    // vain knows when to look again.
    uint32_t NameRevision() const { return nameRevision; }

    // The material of blob shadows and the fallback for invalid ids in a frame.
    MaterialId ShadowMaterial() const { return shadow; }

    // The textures its materials sample (Material::mainTexture ids index this library).
    TextureLibrary& Textures() { return textures; }
    const TextureLibrary& Textures() const { return textures; }

private:
    struct Slot {
        Material material;
        uint32_t generation = 1;
        bool live = false;
        bool copy = false;
    };
    Slot& At(MaterialId id);
    const Slot& At(MaterialId id) const;
    std::vector<Slot> slots;
    std::vector<uint32_t> freeSlots;
    MaterialId shadow;
    uint32_t nameRevision = 0;
    TextureLibrary textures;
};

} // namespace Engine
