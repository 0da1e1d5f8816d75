#pragma once
// Shows a mesh of the renderer's library at its object's world transform, in a shared material:
//
//     { "type": "MeshRenderer", "mesh": "capsule", "material": "enemy.runner", "color": "#ffcc88",
//       "castShadow": true }
//
// Objects of one mesh and one material are drawn in one instanced batch. `color` is a per-object
// tint and SetFlash a per-object flash: neither breaks the batch. An `emission` other than clear
// gives a shared variant of the material with that glow (one per material and colour). Only the
// per-object copy (InstanceMaterial, SetColor, SetEmission) costs a batch of its own: use it for an
// object whose material really is its own, and release it when done (it goes with the object).
//
// Names resolve through the scene's render system (RenderSystem.h): an unknown mesh draws a box, an
// unknown material the magenta "missing" material, each logged once. Without a render system the
// component keeps its fields and draws nothing.
#include "engine/math/Color.h"
#include "engine/render/RenderTypes.h"
#include "engine/scene/Component.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace Engine {

struct Material;
class MaterialLibrary;
class RenderSystem;

class MeshRenderer : public Component {
    WAVECITY_COMPONENT(MeshRenderer)
public:
    std::string mesh = "box";
    // A shared material's name; empty is the library's "default".
    std::string material;
    Color color = Color::White();
    // Clear (alpha 0) keeps the material's own emission.
    Color emission = Color::Clear();
    bool castShadow = false;
    // Of the blob shadow; 0 derives it from the object's horizontal scale.
    float shadowRadius = 0;
    bool visible = true;

    ~MeshRenderer() override;
    void VisitFields(FieldVisitor& v) override;

    // ---- run time
    void SetVisible(bool on) { visible = on; }
    bool IsVisible() const { return visible; }
    void SetMesh(std::string_view name);
    void SetMesh(MeshId id);
    // Invalid before the component is resolved by a render system.
    MeshId Mesh() const { return meshId; }
    // Switches to another shared material, by name or id; drops the per-object copy.
    void SetMaterial(std::string_view name);
    void SetSharedMaterial(MaterialId id);
    MaterialId SharedMaterial() const { return sharedId; }
    // What is drawn: the per-object copy when there is one, else the shared material.
    MaterialId DrawnMaterial() const { return copyId.IsValid() ? copyId : sharedId; }

    // The per-object copy of the shared material, made on first use. Null without a render system.
    Material* InstanceMaterial();
    bool HasInstanceMaterial() const { return copyId.IsValid(); }
    // Back to the shared material; the copy's slot is freed.
    void ReleaseInstanceMaterial();
    // The copy's base colour and emission (the copy is made if needed).
    void SetColor(Color c);
    void SetEmission(Color c);

    // Per-object extras that keep the batch.
    void SetTint(Color c) { color = c; }
    Color Tint() const { return color; }
    // `amount` 0 shows the material, 1 the flash colour alone.
    void SetFlash(Color c, float amount) {
        flashColor = c;
        flashAmount = amount;
    }
    float FlashAmount() const { return flashAmount; }
    // The instance values drawn this frame.
    InstanceParams Params() const;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class RenderSystem;
    static constexpr uint32_t kNotRegistered = UINT32_MAX;
    // Resolves the names through the system (again only when a name changed or the system did).
    void Resolve(RenderSystem& system);
    // The scene's render system, with this component's names resolved against it; null without one.
    RenderSystem* CurrentSystem();
    void ResolveMaterialName(RenderSystem& system);

    RenderSystem* system = nullptr;
    uint32_t slot = kNotRegistered;
    RenderSystem* resolvedBy = nullptr;
    MeshId meshId;
    MaterialId sharedId;
    MaterialId copyId;
    // The system whose library holds the copy; it takes the copy back if it goes first.
    RenderSystem* copyOwner = nullptr;
    uint32_t copySlot = kNotRegistered;
    bool explicitShared = false;  // the shared material was given by id, not by name
    bool materialMissing = false; // its name was not in the library when last looked up
    Color flashColor = Color::White();
    float flashAmount = 0;
};

} // namespace Engine
