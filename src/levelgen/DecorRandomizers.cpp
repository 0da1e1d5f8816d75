/*
 * Gives an object a random yaw step or a random scale once, in Start. Each class has its own
 * generator slot, so filling one leaves the other on its fallback source.
 */
#include "levelgen/DecorRandomizers.h"

#include "toolkit/random/EngineRandom.h"
#include "toolkit/random/RandomExtensions.h"

#include <cmath>

namespace Wavecity {

Toolkit::Random* RandomRotation::randomToUse = nullptr;
Toolkit::Random* RandomScale::randomToUse = nullptr;

namespace {
float Positive(float degrees) {
    // The remainder keeps the sign of its input, so -90 stays -90 here and then becomes 270.
    float d = std::fmod(degrees, 360.0f);
    return d < 0 ? d + 360.0f : d;
}
} // namespace

void RandomRotation::Start() {
    Engine::Transform& t = GetTransform();
    const Engine::Vector3 euler = t.EulerAngles();
    int32_t k;
    if (randomToUse)
        k = Toolkit::RandomExtensions::MinMax(*randomToUse, 0, rotateSteps);
    else
        k = rotateSteps > 0 ? Toolkit::EngineRandom::MinMax(0, rotateSteps - 1) : 0;
    // An authored yaw of -90 with rotateSteps 4 and k 3 gives 270 + 3 * 90 = 540; the sum is not
    // wrapped again.
    const float yaw = Positive(euler.y) + float(k * StepDegrees(rotateSteps));
    t.SetEulerAngles({Positive(euler.x), yaw, Positive(euler.z)});
}

void RandomScale::Start() {
    float x, y, z;
    // The draws go x, y, z; another order would change the scales that a given seed yields.
    if (randomToUse) {
        x = Toolkit::RandomExtensions::MinMax(*randomToUse, scaleMin.x, scaleMax.x);
        y = Toolkit::RandomExtensions::MinMax(*randomToUse, scaleMin.y, scaleMax.y);
        z = Toolkit::RandomExtensions::MinMax(*randomToUse, scaleMin.z, scaleMax.z);
    } else {
        x = Toolkit::EngineRandom::MinMax(scaleMin.x, scaleMax.x);
        y = Toolkit::EngineRandom::MinMax(scaleMin.y, scaleMax.y);
        z = Toolkit::EngineRandom::MinMax(scaleMin.z, scaleMax.z);
    }
    GetTransform().SetLocalScale({x, y, z});
}

} // namespace Wavecity
