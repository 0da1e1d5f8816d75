#pragma once
// Gives the run components below it their core definition (see CoreBehaviour).
#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"

namespace Wavecity {

class CoreDef;

class CoreDefProvider : public Engine::Component {
    WAVECITY_COMPONENT(CoreDefProvider)
public:
    Engine::AssetRef<CoreDef> coreDef;

    void VisitFields(Engine::FieldVisitor& v) override;
};

} // namespace Wavecity
