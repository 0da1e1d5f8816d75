/*
 * Resolves the core definition for a run component and stores it in the component's own field, so
 * a value already there wins over the provider.
 */
#include "gamecore/CoreBehaviour.h"

#include "engine/core/Log.h"
#include "gamecore/CoreDef.h"
#include "gamecore/CoreDefProvider.h"

namespace Wavecity {

const CoreDef* CoreBehaviour::GetCoreDef() {
    if (coreDef) return coreDef.Get();
    if (IsAttached())
        if (auto* provider = GetComponentInParent<CoreDefProvider>(true); provider && provider->coreDef) {
            coreDef = provider->coreDef;
            return coreDef.Get();
        }
    // A failed search caches nothing, so the next call looks again. A detached component has no
    // path to log, hence its type name.
    Engine::Log::WarningIn(IsAttached() ? Object().Path() : std::string(TypeName()),
                           "CoreBehaviour should be a child of its CoreDefProvider");
    return nullptr;
}

void CoreBehaviour::VisitFields(Engine::FieldVisitor& v) {
    v.Field("coreDef", coreDef);
}

void CoreDefProvider::VisitFields(Engine::FieldVisitor& v) {
    v.Field("coreDef", coreDef);
}

} // namespace Wavecity
