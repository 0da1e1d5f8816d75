#pragma once
// Where the bot steers, as a pure choice over what it sees: directions around the character are
// scored by how much they lead toward the goal (the open way to the next section) or the pickups, and
// how much they lead into enemies, boss strikes and walls. Positions are on the ground plane (world x,
// world z), which is also the steering's screen plane (x right, y up).
#include "engine/math/Vector.h"

#include <array>
#include <optional>
#include <vector>

namespace Wavecity {

struct SteeringPoint {
    Engine::Vector2 position;
    // Body radius (enemies), danger radius (strikes); unused for pickups.
    float radius = 0;
    // How much it matters (a pickup's value, a boss's menace).
    float weight = 1;
};

struct SteeringTuning {
    static constexpr int kProbeCount = 16;
    // Enemies closer than this (plus their radius) push the character away.
    float enemyAvoidRadius = 5.5f;
    float enemyWeight = 1.4f;
    // Strikes push harder, within their radius plus this margin.
    float strikeMargin = 1.5f;
    float strikeWeight = 10;
    // Distances ahead along a direction at which dangers are weighed.
    std::array<float, 3> lookahead{1.0f, 2.2f, 3.6f};
    // A wall closer than this along a direction makes it poor; open directions are preferred a little
    // when fleeing, so that the character is not driven into a corner.
    float wallLookahead = 4;
    float wallWeight = 3;
    float openSpaceWeight = 0.4f;
    float goalWeight = 2.2f;
    float pickupWeight = 1.2f;
    // With nothing else to do, the character closes in on the nearest enemy farther than this, so
    // that its weapons (which aim by themselves) have something to shoot.
    float huntDistance = 8;
    float huntWeight = 0.8f;
    float homeWeight = 1;
    // Pickups farther than this are ignored.
    float pickupRadius = 16;
    // A bias toward the previous direction, against dithering.
    float momentumWeight = 0.25f;
    // With nothing to reach and no more danger than this where it stands, the character stands still.
    float idleThreshold = 0.02f;
};

struct SteeringScene {
    Engine::Vector2 player;
    std::optional<Engine::Vector2> goal;
    std::vector<SteeringPoint> pickups;
    std::vector<SteeringPoint> enemies;
    std::vector<SteeringPoint> strikes;
    // The nearest living enemy, wherever it is.
    std::optional<Engine::Vector2> prey;
    // Where the floor is, when the character stands off it.
    std::optional<Engine::Vector2> home;
    // Free distance along each probe direction (walls); infinite when nothing is in the way.
    std::array<float, SteeringTuning::kProbeCount> freeDistance;
    Engine::Vector2 previousDirection;

    SteeringScene() { ClearWalls(); }
    // Empties the lists (keeping their storage) and the walls.
    void Clear();
    void ClearWalls();
};

enum class SteeringReason { Idle, Goal, Pickup, Hunt, Flee, Roam };

struct SteeringChoice {
    // Unit direction, or zero to stand still.
    Engine::Vector2 direction;
    float score = 0;
    SteeringReason reason = SteeringReason::Idle;
};

// Unit direction of probe i (counter-clockwise from +x).
Engine::Vector2 ProbeDirection(int i);
// How dangerous a point is, from the enemies and strikes of the scene.
float DangerAt(const SteeringScene& scene, const SteeringTuning& tuning, Engine::Vector2 point);
SteeringChoice ChooseSteering(const SteeringScene& scene, const SteeringTuning& tuning);
const char* ReasonName(SteeringReason reason);

} // namespace Wavecity
