#pragma once
// Decor that randomizes itself once, just before its first frame. Both kinds draw from a generator
// slot that the run's warm-up points at the level's generator, so decor repeats with the level's
// seed; with the slot empty they draw from the process-wide source.
#include "engine/math/Vector.h"
#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"
#include "toolkit/random/Random.h"

#include <cstdint>

namespace Wavecity {

class RandomRotation : public Engine::Component {
    WAVECITY_COMPONENT(RandomRotation)
public:
    // The yaw turns by a whole number of steps of 360 / rotateSteps degrees (integer division).
    int32_t rotateSteps = 4;

    // The generator shared by every RandomRotation; null for the process-wide source. Not owned.
    static Toolkit::Random* randomToUse;

    void VisitFields(Engine::FieldVisitor& v) override { v.Field("rotateSteps", rotateSteps); }
    // The step in degrees; 0 for a rotateSteps of 0 or less.
    static int32_t StepDegrees(int32_t rotateSteps) { return rotateSteps > 0 ? 360 / rotateSteps : 0; }

protected:
    void Start() override;
};

class RandomScale : public Engine::Component {
    WAVECITY_COMPONENT(RandomScale)
public:
    Engine::Vector3 scaleMin = Engine::Vector3::One();
    Engine::Vector3 scaleMax = Engine::Vector3::One();

    static Toolkit::Random* randomToUse;

    void VisitFields(Engine::FieldVisitor& v) override {
        v.Field("scaleMin", scaleMin);
        v.Field("scaleMax", scaleMax);
    }

protected:
    void Start() override;
};

} // namespace Wavecity
