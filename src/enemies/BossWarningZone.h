#pragma once
// The ground marker announcing a boss strike: its outline shows the full size at once and its fill
// grows over the warning time; it goes away `postDuration` seconds after the warning ends.
#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"

namespace Wavecity {

class BossWarningZone : public Engine::Component {
    WAVECITY_COMPONENT(BossWarningZone)
public:
    Engine::ObjectHandle container;
    Engine::ObjectHandle gauge;
    // Full size (the projection pattern overwrites it with the strike length).
    float scaleMax = 1;
    // Seconds the marker stays after the warning time.
    float postDuration = 0.2f;
    bool scaleX = false;
    bool scaleY = false;
    bool scaleZ = true;
    float warnDuration = 0;
    float totalDuration = 0;
    float startTime = 0;

    void Setup(float warnDuration);
    // Fill ratio shown now (0..1).
    float FillRatio() const { return fill; }

    void VisitFields(Engine::FieldVisitor& v) override;

protected:
    void Update() override;

private:
    Engine::Vector3 ScaledBy(float s) const;
    float fill = 0;
    bool setUp = false;
};

} // namespace Wavecity
