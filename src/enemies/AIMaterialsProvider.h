#pragma once
// Shared tinted materials for enemies: for each enemy look, 101 copies of its base material, one per
// whole percent of health, so that hundreds of enemies share a handful of materials and a hit only
// switches an enemy to another shared copy. They are tinted copies (MaterialLibrary::TintedCopy): the
// renderer draws all 101 tints of a look in the batch of its base material. The looks named here, the core
// definition's default look and the looks of its enemy templates are prepared when the provider wakes; any
// other look is prepared the first time it is asked for, so asking never makes a material per call.
#include "engine/math/Color.h"
#include "engine/render/RenderTypes.h"
#include "engine/scene/Fields.h"
#include "toolkit/features/UniqueInstance.h"

#include <map>
#include <vector>

namespace Engine {
class MaterialLibrary;
}

namespace Wavecity {

class AIDef;
class CoreDef;

class AIMaterialsProvider : public Toolkit::UniqueInstance<AIMaterialsProvider> {
    WAVECITY_COMPONENT(AIMaterialsProvider)
public:
    // Its default look and the looks of its enemy templates are prepared with refAIDef.
    Engine::AssetRef<CoreDef> coreDef;
    // Looks whose materials are prepared when the provider wakes.
    std::vector<Engine::AssetRef<AIDef>> refAIDef;
    // The prepared copies, index = percent.
    std::map<const AIDef*, std::vector<Engine::MaterialId>> coloredInstances;

    // The library materials are made in (the renderer's). Set before the provider wakes, the copies
    // are prepared then; set later, they are prepared at once. Left unset, the provider takes the
    // library of its scene's render system, as soon as there is one.
    void SetMaterialLibrary(Engine::MaterialLibrary* library);
    Engine::MaterialLibrary* MaterialLibrary() const { return materialLibrary; }
    // The library in use, taken from the scene's render system when none was set; null without one.
    Engine::MaterialLibrary* ResolveLibrary();
    // The provider's library, or null without a provider.
    static Engine::MaterialLibrary* GetMaterialLibrary();

    static Engine::Color GetAiColor(float hpRatio, const AIDef& aiDef);
    // The shared copy for the ratio (the look is prepared first if it was not); invalid without a
    // library.
    Engine::MaterialId GetMaterial(const AIDef& aiDef, float hpRatio);

    void VisitFields(Engine::FieldVisitor& v) override;

protected:
    void AwakeInstance() override;
    void OnDestroy() override;

private:
    void Prepare();
    // Builds (again) the 101 copies of one look.
    std::vector<Engine::MaterialId>& PrepareLook(const AIDef& aiDef);
    static Engine::MaterialId BaseMaterial(Engine::MaterialLibrary& library, const AIDef& aiDef);
    void ReleaseAll();
    Engine::MaterialLibrary* materialLibrary = nullptr; // not owned; outlives the scene
    bool prepared = false;
};

} // namespace Wavecity
