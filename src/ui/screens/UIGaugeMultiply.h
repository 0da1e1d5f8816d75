#pragma once
// The swinging cursor of the coin multiplier: while started it travels back and forth along
// `moveDelta` (and swings by `rotationDelta` degrees), and the multiplier is read off
// `valueMultiplyWithTime` at the cursor's phase. The phase is a triangle wave on unscaled time, so the
// cursor moves in the paused end screen. Plain data and arithmetic; the victory screen places the
// widget from `CursorPosition` and `CursorRotation`.
#include "engine/math/AnimationCurve.h"
#include "engine/math/Vector.h"
#include "engine/scene/Fields.h"

#include <cstdint>

namespace Wavecity {

struct UIGaugeMultiply {
    Engine::AnimationCurve valueMultiplyWithTime = Engine::AnimationCurve::Linear(0, 1, 1, 5);
    Engine::Vector2 moveDelta{600, 0};
    Engine::AnimationCurve moveCurve = Engine::AnimationCurve::Linear(0, 0, 1, 1);
    // One way of the travel and of the swing; 0 or less: none.
    float moveDuration = 1;
    float moveRotationDuration = 0;
    float rotationDelta = 0;

    // ---- state
    bool Started = false;
    float MultiplierValue = 1;
    Engine::Vector2 p1, P2;
    float r1 = 0, R2 = 0;
    double startTime = 0, startTimeRotation = 0;
    Engine::Vector2 CursorPosition;
    float CursorRotation = 0;

    // 0 at the start of a period, 1 after `duration`, 0 again after twice that.
    static float TriangleWave(double elapsed, float duration);

    // From the cursor's rest place and turn (ignored while started).
    void Setup(Engine::Vector2 restPosition, float restRotation, double unscaledNow);
    void StartGauge() { Started = true; }
    void StopGauge() { Started = false; }
    // One frame while started.
    void Update(double unscaledNow);

    void VisitFields(Engine::FieldVisitor& v);
};

// The gauge with its counters: the base amount the run banked, and the coins a frozen multiplier
// adds on top of it.
struct ValueForGaugeMultiply {
    int64_t initialValue = 0;
    // initialValue × (whole multiplier − 1), never below 0.
    static int64_t ExtraCoins(int64_t initialValue, float multiplier);
};

} // namespace Wavecity
