/*
 * Runs a boss's area attack on a timer. Awake finds the boss and sets the first due time; once
 * that has passed, Update draws a count and a random point for each object, then starts one Appear
 * routine per point. The routines of a volley run side by side, each showing its marker, waiting
 * out the warning and spawning at its own point.
 */
#include "enemies/BossSpawnAround.h"

#include "enemies/AI.h"
#include "enemies/AiAnim.h"
#include "enemies/BossSummon.h"
#include "enemies/BossWarningZone.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "toolkit/random/RandomExtensions.h"

#include <cmath>

namespace Wavecity {

void BossSpawnAround::VisitFields(Engine::FieldVisitor& v) {
    v.Field("initDelay", initDelay);
    v.Field("blockMove", blockMove);
    v.Field("spawnDelayMin", spawnDelayMin);
    v.Field("spawnDelayMax", spawnDelayMax);
    v.Field("spawnCountMin", spawnCountMin);
    v.Field("spawnCountMax", spawnCountMax);
    v.Field("spawnRadiusMin", spawnRadiusMin);
    v.Field("spawnRadiusMax", spawnRadiusMax);
    v.Field("spawnWarningDuration", spawnWarningDuration);
    v.Field("spawnWarning", spawnWarning);
    v.Field("toSpawn", toSpawn);
    v.Field("ai", ai);
    v.Field("attackAnim", attackAnim);
}

void BossSpawnAround::Awake() {
    if (!ai) ai = Engine::HandleOf(GetComponentInParent<AI>(true));
    nextSpawn = float(GetTime().Now()) + initDelay;
    if (AI* boss = ai.Get()) anim = Engine::HandleOf(boss->Object().GetComponentInChildren<AiAnim>(true));
}

void BossSpawnAround::Update() {
    AI* boss = ai.Get();
    if (!boss) return;
    float now = float(GetTime().Now());
    if (!(nextSpawn < now)) return;
    if (blockMove) boss->StopMove();
    int32_t count = Toolkit::RandomExtensions::MinMax(random, spawnCountMin, spawnCountMax);
    const Engine::Vector3 centre = boss->GetTransform().Position();
    for (int32_t i = 0; i < count; ++i) {
        float r = Toolkit::RandomExtensions::MinMax(random, spawnRadiusMin, spawnRadiusMax);
        float angle = Toolkit::RandomExtensions::MinMax(random, 0.0f, 6.2831855f);
        // The offset is polar around the boss at its own height: a radius of 4 and an angle of 0
        // give a point 4 units along x.
        StartRoutine(Appear({centre.x + r * std::cos(angle), centre.y, centre.z + r * std::sin(angle)}));
    }
    // The delay counts from the announcement, not from the appearance: announced at 10 with a 1
    // second warning and a drawn delay of 5, objects appear at about 11 and the next volley is due
    // after 15.
    nextSpawn = now + Toolkit::RandomExtensions::MinMax(random, spawnDelayMin, spawnDelayMax);
}

Engine::Routine BossSpawnAround::Appear(Engine::Vector3 p) {
    AI* boss = ai.Get();
    Engine::SceneObject* parent = boss ? boss->Object().Parent() : Object().Parent();
    if (Engine::SceneObject* marker =
            SpawnAt(spawnWarning, GetScene(), parent, p + Engine::Vector3::Up() * 0.25f,
                    Engine::Quaternion::Identity()))
        if (BossWarningZone* zone = marker->GetComponent<BossWarningZone>())
            zone->Setup(spawnWarningDuration);
    co_await Engine::WaitForSeconds(spawnWarningDuration);
    if (attackAnim)
        if (AiAnim* a = anim.Get()) a->SpecialAttack();
    // The boss may be gone after the wait, so the handle is asked again instead of reusing the old
    // pointer. Without a boss the object still appears, under this object's parent, but gets no
    // enemy setup.
    boss = ai.Get();
    parent = boss ? boss->Object().Parent() : Object().Parent();
    Engine::SceneObject* summoned = SpawnAt(toSpawn, GetScene(), parent, p, Engine::Quaternion::Identity());
    if (summoned && boss) SetUpSummonedEnemy(*summoned, *boss);
    if (blockMove && boss) boss->ResumeMove();
}

} // namespace Wavecity
