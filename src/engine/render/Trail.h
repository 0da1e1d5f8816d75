#pragma once
// Trails behind moving things (projectiles, dashes): the emitter's recent positions, each kept for
// `lifetime` seconds, drawn as a ribbon that narrows and fades toward its tail. The point storage is
// a fixed ring, so a trail never allocates after construction.
#include "engine/math/Color.h"
#include "engine/math/Vector.h"

#include <vector>

namespace Engine {

struct TrailSettings {
    float lifetime = 0.3f;          // seconds a point stays
    float minVertexDistance = 0.1f; // a new point only after moving this far
    float startWidth = 0.25f;       // at the emitter
    float endWidth = 0;             // at the tail
    Color startColor = Color::White();
    Color endColor = Color{1, 1, 1, 0};
    int maxPoints = 64;
    bool additive = true;
};

struct TrailPoint {
    Vector3 position;
    float time = 0; // when it was laid
};

class Trail {
public:
    explicit Trail(TrailSettings settings = {});

    TrailSettings& Settings() { return settings; }
    const TrailSettings& Settings() const { return settings; }

    // While emitting, the trail follows the emitter; stopped, it only fades.
    bool emitting = true;
    // Call once per frame with the emitter's position.
    void Update(const Vector3& emitterPosition, float deltaTime);
    // Drops every point (a pooled projectile taken again must not draw a streak from its old place).
    void Clear();

    // Points from the oldest to the newest, then the emitter's current position as the head.
    int PointCount() const { return count; }
    const TrailPoint& Point(int i) const; // 0 = oldest
    Vector3 Head() const { return head; }
    bool HasHead() const { return emitting && hasHead; }
    float Now() const { return now; }
    // Width and colour at a point of the given age.
    float WidthAt(float age) const;
    Color ColorAt(float age) const;
    // Ribbon quads this trail draws now.
    int SegmentCount() const;

private:
    TrailSettings settings;
    std::vector<TrailPoint> ring;
    int first = 0;
    int count = 0;
    float now = 0;
    Vector3 head;
    bool hasHead = false;
};

} // namespace Engine
