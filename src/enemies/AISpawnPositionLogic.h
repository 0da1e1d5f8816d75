#pragma once
// Where the next enemy (or group of enemies) appears. Two answers exist behind this one question:
// a circle around the character on open ground, and the valid tiles of the current section on
// hand-designed maps.
#include "engine/math/Vector.h"

#include <vector>

namespace Toolkit {
class Random;
}

namespace Wavecity {

// One distance constraint of a request: the first of a list asks for a position at `distance` from
// `point`; each further one asks for a position no closer than `distance` to `point`.
struct DistanceToPoint {
    float distance = 0;
    Engine::Vector3 point;
};

class AISpawnPositionLogic {
public:
    // `distanceToPoints` null: the normal spawn distance around the character. Every draw comes from
    // `random`, the spawner's seeded generator, so that a run's spawn points repeat from its seed.
    virtual Engine::Vector3 GetAiSpawnPos(Toolkit::Random& random,
                                          const std::vector<DistanceToPoint>* distanceToPoints) = 0;
    virtual void Stop() = 0;

protected:
    ~AISpawnPositionLogic() = default;
};

} // namespace Wavecity
