#pragma once
// The base of run components that need the core definition: it is found once through the nearest
// CoreDefProvider among the component's parents and cached. The run controller derives from it too.
#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"

namespace Wavecity {

class CoreDef;

class CoreBehaviour : public Engine::Component {
public:
    // Cached core definition; empty until first asked.
    Engine::AssetRef<CoreDef> coreDef;

    // The core definition: the cache, else the provider's (then cached). Without a provider among the
    // parents a warning is logged on every call and null is returned.
    const CoreDef* GetCoreDef();

    void VisitFields(Engine::FieldVisitor& v) override;
};

} // namespace Wavecity
