#pragma once
// Motion without clips: small pure functions of time that models apply to their visual transform.
// Same inputs, same pose, on every build and with or without a window.
#include "engine/math/Quaternion.h"

namespace Engine::Motion {

// Vertical bob and side sway of a walking body: `phase` advances with distance walked, `amount` is
// 0 standing to 1 at full speed. Returns the local offset of the visual.
Vector3 WalkBob(float phase, float amount, float height = 0.08f, float sway = 0.04f);
// A lean into the direction of travel (degrees about the local right axis), from the speed ratio.
Quaternion WalkLean(float amount, float maxDegrees = 8);
// Strength of a hit flash `sinceHit` seconds after the hit: 1 at once, fading to 0 at `duration`.
float HitFlash(float sinceHit, float duration = 0.12f);
// Scale of a spawning object `sinceSpawn` seconds after it appeared: from 0 up through a small
// overshoot to 1 at `duration`, and 1 after.
float SpawnScale(float sinceSpawn, float duration = 0.35f);
// A squash-and-stretch pulse (pickups, buttons): 1 at rest, peaking at 1 + `amount` mid-way.
float Pulse(float since, float duration = 0.25f, float amount = 0.2f);
// Idle hover of a pickup: a slow bob height.
float Hover(float time, float height = 0.15f, float period = 1.2f);

} // namespace Engine::Motion
