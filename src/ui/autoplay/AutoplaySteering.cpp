/*
 * Picks a direction by scoring sixteen evenly spaced probes around the character and keeping the
 * best. ChooseSteering first settles on a single wish (goal, pickups, home or prey, in that
 * order), then takes from each probe the danger met along it and the walls in its way. DangerAt
 * weighs a single point and serves both the spot where the character stands and the points ahead.
 * Probe i and freeDistance[i] mean the same direction, so whoever fills the distances must follow
 * ProbeDirection's order.
 */
#include "ui/autoplay/AutoplaySteering.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace Wavecity {

using Engine::Vector2;

// The player's position and the previous direction are left as they were, so momentum outlasts a
// clear.
void SteeringScene::Clear() {
    goal.reset();
    prey.reset();
    home.reset();
    pickups.clear();
    enemies.clear();
    strikes.clear();
    ClearWalls();
}

void SteeringScene::ClearWalls() {
    freeDistance.fill(std::numeric_limits<float>::infinity());
}

Vector2 ProbeDirection(int i) {
    // With 16 probes, probe 4 is a quarter turn: (0, 1) up to rounding.
    const double a = 2 * std::numbers::pi * double(i) / SteeringTuning::kProbeCount;
    return {float(std::cos(a)), float(std::sin(a))};
}

const char* ReasonName(SteeringReason reason) {
    switch (reason) {
    case SteeringReason::Idle:
        return "idle";
    case SteeringReason::Goal:
        return "goal";
    case SteeringReason::Pickup:
        return "pickup";
    case SteeringReason::Hunt:
        return "hunt";
    case SteeringReason::Flee:
        return "flee";
    case SteeringReason::Roam:
        return "roam";
    }
    return "?";
}

float DangerAt(const SteeringScene& scene, const SteeringTuning& tuning, Vector2 point) {
    float danger = 0;
    for (const SteeringPoint& e : scene.enemies) {
        const float reach = tuning.enemyAvoidRadius + e.radius;
        const float d = Vector2::Distance(point, e.position);
        if (d >= reach) continue;
        // Squared, so enemies matter little at the edge and much up close: with radius 0.5 the
        // reach is 6, and at distance 3 the default weights give 1.4 * 0.25 = 0.35.
        const float t = 1 - d / reach;
        danger += tuning.enemyWeight * e.weight * t * t;
    }
    for (const SteeringPoint& s : scene.strikes) {
        const float reach = s.radius + tuning.strikeMargin;
        const float d = Vector2::Distance(point, s.position);
        if (d >= reach) continue;
        // Linear, unlike enemies, so a strike is felt strongly sooner: radius 2.5 reaches 4, and
        // at distance 2 it adds 10 * 0.5 = 5.
        const float t = 1 - d / reach;
        danger += tuning.strikeWeight * s.weight * t;
    }
    return danger;
}

namespace {

Vector2 Unit(Vector2 v) {
    const float m = v.Magnitude();
    // A target right under the character gives no direction instead of a division by almost zero.
    return m > 1e-5f ? v / m : Vector2{};
}

} // namespace

SteeringChoice ChooseSteering(const SteeringScene& scene, const SteeringTuning& tuning) {
    // Where the character wants to go, before dangers: the goal first, else the pickups, nearer ones
    // weighing more.
    Vector2 want;
    SteeringReason wantReason = SteeringReason::Idle;
    if (scene.goal) {
        want = Unit(*scene.goal - scene.player) * tuning.goalWeight;
        wantReason = SteeringReason::Goal;
    } else {
        for (const SteeringPoint& p : scene.pickups) {
            const Vector2 to = p.position - scene.player;
            const float d = to.Magnitude();
            if (d > tuning.pickupRadius || d < 1e-4f) continue;
            // A pickup of weight 1 pulls with 0.59 at distance 2 and 0.22 at distance 10. Pulls
            // from opposite sides can cancel out, and then the choice falls through to home or
            // prey.
            want += to / d * (p.weight / (1 + d * 0.35f));
        }
        if (want.SqrMagnitude() > 0) {
            want = Unit(want) * tuning.pickupWeight;
            wantReason = SteeringReason::Pickup;
        } else if (scene.home) {
            want = Unit(*scene.home - scene.player) * tuning.homeWeight;
            wantReason = SteeringReason::Roam;
        } else if (scene.prey && Vector2::Distance(*scene.prey, scene.player) > tuning.huntDistance) {
            want = Unit(*scene.prey - scene.player) * tuning.huntWeight;
            wantReason = SteeringReason::Hunt;
        }
    }

    // In danger, getting out of it matters more than anything to reach.
    const float here = DangerAt(scene, tuning, scene.player);
    // Danger 1 halves the wish, danger 4 leaves a fifth of it.
    want = want / (1 + here);
    SteeringChoice best;
    best.score = -std::numeric_limits<float>::infinity();
    for (int i = 0; i < SteeringTuning::kProbeCount; ++i) {
        const Vector2 d = ProbeDirection(i);
        float score =
            Vector2::Dot(d, want) + tuning.momentumWeight * Vector2::Dot(d, scene.previousDirection);
        // Danger along the way, as far as the way goes: a wall stops the character short of it.
        const float reach = std::max(0.0f, scene.freeDistance[size_t(i)] - 0.3f);
        float danger = 0;
        for (float ahead : tuning.lookahead)
            danger += DangerAt(scene, tuning, scene.player + d * std::min(ahead, reach));
        // The danger here is the same for every probe, so it does not change the winner; it makes
        // the score tell how much better or worse moving is than staying.
        score -= danger / float(tuning.lookahead.size()) - here;
        const float free = std::min(scene.freeDistance[size_t(i)], tuning.wallLookahead);
        // A wall 2 away with a lookahead of 4 gives 0.5, which costs 3 * 0.25 = 0.75, and 0.2 more
        // while in danger. An infinite distance gives 0.
        const float blocked = 1 - free / tuning.wallLookahead;
        score -= tuning.wallWeight * blocked * blocked;
        if (here > 0) score -= tuning.openSpaceWeight * blocked;
        // Strictly greater, so the lowest probe wins a tie.
        if (score > best.score) {
            best.score = score;
            best.direction = d;
        }
    }

    // Nothing to reach and nothing to flee: stand and let the weapons work.
    if (wantReason == SteeringReason::Idle && here <= tuning.idleThreshold) {
        best.direction = {};
        best.reason = SteeringReason::Idle;
        return best;
    }
    // The wish was already shrunk by the danger: a goal wish of 2.2 under danger 1 is 1.1 long, so
    // heading about 80 degrees or more off it counts as fleeing.
    if (here > 0 && (wantReason == SteeringReason::Idle || Vector2::Dot(best.direction, want) < 0.2f))
        best.reason = SteeringReason::Flee;
    else
        best.reason = wantReason == SteeringReason::Idle ? SteeringReason::Roam : wantReason;
    return best;
}

} // namespace Wavecity
