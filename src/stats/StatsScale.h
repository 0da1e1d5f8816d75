#pragma once
// Scales a transform by a stat (an aura that grows with its radius stat): the chosen local axes take
// the value at start and on every change.
#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"
#include "stats/FloatValue.h"

namespace Wavecity {

class StatsScale : public Engine::Component {
    WAVECITY_COMPONENT(StatsScale)
public:
    Engine::ObjectHandle toScale;
    // Must have an override.
    FloatValue scaleValue;
    bool x = true, y = true, z = true;

    void Apply();
    void VisitFields(Engine::FieldVisitor& v) override;

protected:
    void Start() override;
    void OnDestroy() override;
};

} // namespace Wavecity
