#pragma once
// Stretches a transform along a mover's path at start: a rail under a moving platform.
#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"

namespace Wavecity {

class Mover;

class MoverScaler : public Engine::Component {
    WAVECITY_COMPONENT(MoverScaler)
public:
    Engine::ComponentHandle<Mover> mover;
    Engine::ObjectHandle toScale;
    float ratio = 0.5f;
    float distanceToAdd = 3;

    void VisitFields(Engine::FieldVisitor& v) override;

protected:
    void Start() override;
};

} // namespace Wavecity
