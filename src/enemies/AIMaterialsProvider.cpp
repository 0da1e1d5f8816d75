#include "enemies/AIMaterialsProvider.h"

#include "enemies/AI.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/core/Log.h"
#include "engine/render/Material.h"
#include "engine/render/RenderSystem.h"
#include "gamecore/CoreDef.h"
#include "gamecore/defs/AIDef.h"

#include <algorithm>
#include <cmath>

namespace Wavecity {

void AIMaterialsProvider::VisitFields(Engine::FieldVisitor& v) {
    v.Field("coreDef", coreDef);
    v.Field("refAIDef", refAIDef);
}

Engine::MaterialLibrary* AIMaterialsProvider::GetMaterialLibrary() {
    AIMaterialsProvider* provider = Instance();
    return provider ? provider->ResolveLibrary() : nullptr;
}

Engine::MaterialLibrary* AIMaterialsProvider::ResolveLibrary() {
    if (!materialLibrary && IsAttached())
        if (Engine::RenderSystem* render = Engine::RenderSystem::Of(*this)) {
            materialLibrary = &render->Materials();
            if (Object().ActiveInHierarchy()) Prepare();
        }
    return materialLibrary;
}

void AIMaterialsProvider::SetMaterialLibrary(Engine::MaterialLibrary* library) {
    if (library == materialLibrary) return;
    ReleaseAll();
    materialLibrary = library;
    if (IsAttached() && Object().ActiveInHierarchy()) Prepare();
}

void AIMaterialsProvider::AwakeInstance() {
    if (!ResolveLibrary()) return;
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
    Engine::Log::Warning("unknown enemy look material '{}': its tints start from a plain material",
                         aiDef.aiMat);
    Engine::Material plain;
    plain.name = aiDef.aiMat;
    return library.Add(plain);
}

void AIMaterialsProvider::Prepare() {
    if (!materialLibrary || prepared) return;
    prepared = true;
    for (const Engine::AssetRef<AIDef>& ref : refAIDef)
        if (const AIDef* def = ref.Get()) PrepareLook(*def);
    // What the run will show anyway, so that the first hit on an enemy costs no preparation. A look
    // listed in refAIDef keeps the list it was given there.
    if (const CoreDef* core = coreDef.Get()) {
        auto prepareOnce = [this](const AIDef* def) {
            if (def && !coloredInstances.contains(def)) PrepareLook(*def);
        };
        prepareOnce(core->aiDef.Get());
        for (const Engine::TemplateRef& t : core->allAis) {
            const Engine::SceneObject* root = t ? t->Root().Get() : nullptr;
            const AI* ai = root ? root->GetComponent<AI>() : nullptr;
            if (ai) prepareOnce(ai->forceAIDef.Get());
        }
    }
}

std::vector<Engine::MaterialId>& AIMaterialsProvider::PrepareLook(const AIDef& aiDef) {
    std::vector<Engine::MaterialId>& list = coloredInstances[&aiDef];
    for (Engine::MaterialId id : list)
        materialLibrary->Release(id);
    list.clear();
    list.reserve(101);
    Engine::MaterialId base = BaseMaterial(*materialLibrary, aiDef);
    // Tinted copies: the 101 colours of a look are drawn together, each enemy's as its own data.
    for (int i = 0; i <= 100; ++i)
        list.push_back(materialLibrary->TintedCopy(base, GetAiColor(float(i) / 100.0f, aiDef)));
    return list;
}

void AIMaterialsProvider::ReleaseAll() {
    if (materialLibrary) {
        for (auto& [def, list] : coloredInstances)
            for (Engine::MaterialId id : list)
                materialLibrary->Release(id);
    }
    coloredInstances.clear();
    prepared = false;
}

Engine::MaterialId AIMaterialsProvider::GetMaterial(const AIDef& aiDef, float hpRatio) {
    if (!ResolveLibrary()) return {};
    auto it = coloredInstances.find(&aiDef);
    // A look nobody listed is prepared once, here: a fresh copy per request would leave one more
    // material behind on every hit for as long as the provider lives.
    const std::vector<Engine::MaterialId>& list =
        it != coloredInstances.end() && !it->second.empty() ? it->second : PrepareLook(aiDef);
    // Truncated to the whole percent; ratios above 1 take the last copy.
    float scaled = hpRatio * 100.0f;
    size_t index = scaled > 0 ? size_t(scaled) : 0;
    index = std::min(index, list.size() - 1);
    return list[index];
}

} // namespace Wavecity
