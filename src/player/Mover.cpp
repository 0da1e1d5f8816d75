/*
 * Computes the position from the clock on each fixed step instead of adding increments, so
 * rounding errors do not build up. Start must run first, since it records the end points and the
 * start time.
 */
#include "player/Mover.h"

#include "engine/math/Mathf.h"
#include "engine/scene/Scene.h"
#include "toolkit/random/EngineRandom.h"

#include <cmath>

namespace Wavecity {

void Mover::VisitFields(Engine::FieldVisitor& v) {
    v.Field("moveDelta", moveDelta);
    v.Field("moveCurve", moveCurve);
    v.Field("duration", duration);
    v.Field("delay", delay);
    v.Field("randomStart", randomStart);
    v.Field("pingPong", pingPong);
}

void Mover::Start() {
    p1 = GetTransform().LocalPosition();
    p2 = p1 + moveDelta;
    // Subtracting delay puts the cycle ahead by that many seconds.
    startTime = float(GetTime().Now()) - delay;
    if (randomStart) startTime += Toolkit::EngineRandom::MinMax(0.0f, 2 * duration);
}

float Mover::CycleAt(float now) const {
    const float a = (now - startTime) / duration;
    if (pingPong) {
        // A triangle wave of period 2.
        const float r = Engine::Mathf::Clamp(a - 2 * std::floor(a / 2), 0.0f, 2.0f);
        // Rises, then falls: a = 0.25 gives 0.25, a = 1 gives 1, a = 1.5 gives 0.5.
        return 1 - std::fabs(r - 1);
    }
    return std::fmod(a, 1.0f);
}

void Mover::FixedUpdate() {
    const float d = Engine::Mathf::Clamp01(moveCurve.Evaluate(CycleAt(float(GetTime().Now()))));
    GetTransform().SetLocalPosition(p1 + (p2 - p1) * d);
}

} // namespace Wavecity
