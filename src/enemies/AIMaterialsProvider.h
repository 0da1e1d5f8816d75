#pragma once
// Shared tinted materials for enemies: for each prepared enemy look, 101 copies of its base material,
// one per whole percent of health, so that hundreds of enemies share a handful of materials.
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
    Engine::AssetRef<CoreDef> coreDef;
    // Looks whose materials are prepared when the provider wakes.
    std::vector<Engine::AssetRef<AIDef>> refAIDef;
    // The prepared copies, index = percent.
    std::map<const AIDef*, std::vector<Engine::MaterialId>> coloredInstances;

    // The library materials are made in (the renderer's). Set before the provider wakes, the copies
    // are prepared then; set later, they are prepared at once.
    void SetMaterialLibrary(Engine::MaterialLibrary* library);
    Engine::MaterialLibrary* MaterialLibrary() const { return materialLibrary; }
    // The provider's library, or null without a provider.
    static Engine::MaterialLibrary* GetMaterialLibrary();

    static Engine::Color GetAiColor(float hpRatio, const AIDef& aiDef);
    // The prepared copy for the ratio, or, for a look that was not prepared, a new copy every call.
    Engine::MaterialId GetMaterial(const AIDef& aiDef, float hpRatio);

    void VisitFields(Engine::FieldVisitor& v) override;

    AIMaterialsProvider() = default;
    AIMaterialsProvider(const AIMaterialsProvider& o);

protected:
    void AwakeInstance() override;
    void OnDestroy() override;

private:
    void Prepare();
    static Engine::MaterialId BaseMaterial(Engine::MaterialLibrary& library, const AIDef& aiDef);
    void ReleaseAll();
    Engine::MaterialLibrary* materialLibrary = nullptr; // not owned; outlives the scene
    bool prepared = false;
    std::vector<Engine::MaterialId> extraCopies; // copies made for looks that were not prepared
};

} // namespace Wavecity
