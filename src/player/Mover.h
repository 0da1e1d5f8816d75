#pragma once
// Moves its object to and fro in local space along moveDelta, shaped by a curve: a ping-pong triangle
// wave of period 2 x duration, or a saw-tooth repeating every duration.
#include "engine/math/AnimationCurve.h"
#include "engine/math/Vector.h"
#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"

namespace Wavecity {

class Mover : public Engine::Component {
    WAVECITY_COMPONENT(Mover)
public:
    Engine::Vector3 moveDelta;
    // Over 0..1; its result is clamped to [0, 1].
    Engine::AnimationCurve moveCurve = Engine::AnimationCurve::Linear(0, 0, 1, 1);
    float duration = 1;
    float delay = 0;
    // Starts at a random point of the cycle (cosmetic: the process-wide source).
    bool randomStart = false;
    bool pingPong = true;
    // End points in local space, set at start.
    Engine::Vector3 p1, p2;
    float startTime = 0;

    float GetLength() const { return moveDelta.Magnitude(); }
    // The curve parameter at game time `now` (before the curve).
    float CycleAt(float now) const;

    void VisitFields(Engine::FieldVisitor& v) override;

protected:
    void Start() override;
    void FixedUpdate() override;
};

} // namespace Wavecity
