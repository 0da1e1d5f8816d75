#include "ui/screens/UIGaugeMultiply.h"

#include <algorithm>
#include <cmath>

namespace Wavecity {

void UIGaugeMultiply::VisitFields(Engine::FieldVisitor& v) {
    v.Field("valueMultiplyWithTime", valueMultiplyWithTime);
    v.Field("moveDelta", moveDelta);
    v.Field("moveCurve", moveCurve);
    v.Field("moveDuration", moveDuration);
    v.Field("moveRotationDuration", moveRotationDuration);
    v.Field("rotationDelta", rotationDelta);
}

float UIGaugeMultiply::TriangleWave(double elapsed, float duration) {
    const double d = duration;
    const double u = std::fmod(std::max(elapsed, 0.0), 2 * d);
    return float((d - std::abs(u - d)) / d);
}

void UIGaugeMultiply::Setup(Engine::Vector2 restPosition, float restRotation, double now) {
    if (Started) return;
    startTime = startTimeRotation = now;
    p1 = restPosition;
    P2 = p1 + moveDelta;
    r1 = restRotation;
    R2 = r1 + rotationDelta;
    CursorPosition = p1;
    CursorRotation = r1;
    MultiplierValue = valueMultiplyWithTime.Evaluate(0);
}

void UIGaugeMultiply::Update(double now) {
    if (!Started) return;
    if (moveDuration > 0) {
        const float t = TriangleWave(now - startTime, moveDuration);
        const float eased = std::clamp(moveCurve.Evaluate(t), 0.0f, 1.0f);
        CursorPosition = p1 + (P2 - p1) * eased;
        MultiplierValue = valueMultiplyWithTime.Evaluate(t);
    }
    if (moveRotationDuration > 0) {
        const float t = TriangleWave(now - startTimeRotation, moveRotationDuration);
        CursorRotation = r1 + (R2 - r1) * moveCurve.Evaluate(t);
        MultiplierValue = valueMultiplyWithTime.Evaluate(t);
    }
}

int64_t ValueForGaugeMultiply::ExtraCoins(int64_t initialValue, float multiplier) {
    const int64_t whole = int64_t(multiplier); // truncated toward zero
    return std::max<int64_t>(0, initialValue * (whole - 1));
}

} // namespace Wavecity
