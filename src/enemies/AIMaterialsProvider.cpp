#include "enemies/AIMaterialsProvider.h"

#include "enemies/AIDef.h"
#include "engine/core/Log.h"
#include "engine/render/Material.h"

#include <algorithm>
#include <cmath>

namespace Wavecity {

AIMaterialsProvider::AIMaterialsProvider(const AIMaterialsProvider& o)
    : UniqueInstance(o), coreDef(o.coreDef), refAIDef(o.refAIDef) {}

void AIMaterialsProvider::VisitFields(Engine::FieldVisitor& v) {
    v.Field("coreDef", coreDef);
    v.Field("refAIDef", refAIDef);
}

Engine::MaterialLibrary* AIMaterialsProvider::GetMaterialLibrary() {
    AIMaterialsProvider* provider = Instance();
    return provider ? provider->materialLibrary : nullptr;
}

void AIMaterialsProvider::SetMaterialLibrary(Engine::MaterialLibrary* library) {
    if (library == materialLibrary) return;
    ReleaseAll();
    materialLibrary = library;
    if (IsAttached() && Object().ActiveInHierarchy()) Prepare();
}

void AIMaterialsProvider::AwakeInstance() {
    Prepare();
}

void AIMaterialsProvider::OnDestroy() {
    ReleaseAll();
}

Engine::Color AIMaterialsProvider::GetAiColor(float hpRatio, const AIDef& aiDef) {
    return aiDef.aiColorGradient.Evaluate(hpRatio);
}

Engine::MaterialId AIMaterialsProvider::BaseMaterial(Engine::MaterialLibrary& library, const AIDef& aiDef) {
    Engine::MaterialId base = library.Find(aiDef.aiMat);
    if (base.IsValid()) return base;
    // A look naming a material nobody registered still tints: a plain material under that name.
    Engine::Material plain;
    plain.name = aiDef.aiMat;
    return library.Add(plain);
}

void AIMaterialsProvider::Prepare() {
    if (!materialLibrary || prepared) return;
    prepared = true;
    for (const Engine::AssetRef<AIDef>& ref : refAIDef) {
        const AIDef* def = ref.Get();
        if (!def) continue;
        std::vector<Engine::MaterialId>& list = coloredInstances[def];
        for (Engine::MaterialId id : list)
            materialLibrary->Release(id);
        list.clear();
        Engine::MaterialId base = BaseMaterial(*materialLibrary, *def);
        for (int i = 0; i <= 100; ++i) {
            Engine::MaterialId copy = materialLibrary->Copy(base);
            materialLibrary->Get(copy).color = GetAiColor(float(i) / 100.0f, *def);
            list.push_back(copy);
        }
    }
}

void AIMaterialsProvider::ReleaseAll() {
    if (materialLibrary) {
        for (auto& [def, list] : coloredInstances)
            for (Engine::MaterialId id : list)
                materialLibrary->Release(id);
        for (Engine::MaterialId id : extraCopies)
            materialLibrary->Release(id);
    }
    coloredInstances.clear();
    extraCopies.clear();
    prepared = false;
}

Engine::MaterialId AIMaterialsProvider::GetMaterial(const AIDef& aiDef, float hpRatio) {
    if (!materialLibrary) return {};
    auto it = coloredInstances.find(&aiDef);
    if (it != coloredInstances.end() && !it->second.empty()) {
        // Truncated to the whole percent; ratios above 1 take the last copy.
        float scaled = hpRatio * 100.0f;
        size_t index = scaled > 0 ? size_t(scaled) : 0;
        index = std::min(index, it->second.size() - 1);
        return it->second[index];
    }
    Engine::MaterialId copy = materialLibrary->Copy(BaseMaterial(*materialLibrary, aiDef));
    materialLibrary->Get(copy).color = GetAiColor(hpRatio, aiDef);
    extraCopies.push_back(copy);
    return copy;
}

} // namespace Wavecity
