/*
 * Keeps an emitter's timed positions in a ring and turns a point's age into width and colour.
 * Update advances the clock, expires old points, then moves the head and may lay a point. Readers
 * index points from `first`, wrapping at settings.maxPoints, which must therefore match the ring's
 * size.
 */
#include "engine/render/Trail.h"

#include <algorithm>

namespace Engine {

Trail::Trail(TrailSettings s) : settings(s) {
    settings.maxPoints = std::max(2, settings.maxPoints);
    ring.resize(static_cast<size_t>(settings.maxPoints));
}

// Needs 0 <= i < count. With maxPoints 4 and first 3, point 2 is in slot (3 + 2) % 4 = 1.
const TrailPoint& Trail::Point(int i) const {
    return ring[static_cast<size_t>((first + i) % settings.maxPoints)];
}

void Trail::Update(const Vector3& emitterPosition, float deltaTime) {
    now += std::max(0.0f, deltaTime);
    // Points are laid in time order, so expiry can stop at the first one young enough. It runs
    // before the emitting check so that a stopped trail still fades.
    while (count > 0 && now - Point(0).time > settings.lifetime) {
        first = (first + 1) % settings.maxPoints;
        --count;
    }
    if (!emitting) {
        hasHead = false;
        return;
    }
    head = emitterPosition;
    hasHead = true;
    bool farEnough = count == 0 || Vector3::SqrDistance(Point(count - 1).position, emitterPosition) >=
                                       settings.minVertexDistance * settings.minVertexDistance;
    if (!farEnough) return;
    // A full ring gives up its oldest point, since the slot written next is that point's.
    if (count == settings.maxPoints) {
        first = (first + 1) % settings.maxPoints;
        --count;
    }
    ring[static_cast<size_t>((first + count) % settings.maxPoints)] = {emitterPosition, now};
    ++count;
}

void Trail::Clear() {
    first = 0;
    count = 0;
    hasHead = false;
}

float Trail::WidthAt(float age) const {
    // A lifetime of zero or less counts as fully aged. With lifetime 0.3, age 0.15 gives t = 0.5,
    // so width 0.25 to 0 yields 0.125.
    float t = settings.lifetime > 0 ? std::clamp(age / settings.lifetime, 0.0f, 1.0f) : 1;
    return settings.startWidth + (settings.endWidth - settings.startWidth) * t;
}

Color Trail::ColorAt(float age) const {
    float t = settings.lifetime > 0 ? std::clamp(age / settings.lifetime, 0.0f, 1.0f) : 1;
    return Color::Lerp(settings.startColor, settings.endColor, t);
}

int Trail::SegmentCount() const {
    // Points, plus the head when it lies past the newest point.
    int n = count + (HasHead() && count > 0 && !(Point(count - 1).position == head) ? 1 : 0);
    return std::max(0, n - 1);
}

} // namespace Engine
