/*
 * Fires volleys on a timer. Each volley picks a direction set and one length, then starts a Strike
 * routine for each origin in the set. Strike places a warning, waits, triggers the attack
 * animation and lengthens the projection along its local z axis. currentDirIdx carries the cycle
 * from one volley to the next.
 */
#include "enemies/BossProjection.h"

#include "enemies/AI.h"
#include "enemies/AiAnim.h"
#include "enemies/BossSummon.h"
#include "enemies/BossWarningZone.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "health/CharacterTarget.h"
#include "toolkit/random/RandomExtensions.h"

#include <algorithm>

namespace Wavecity {

void BossProjection::VisitFields(Engine::FieldVisitor& v) {
    v.Field("initDelay", initDelay);
    v.Field("blockMove", blockMove);
    v.Field("ai", ai);
    v.Field("spawnDelayMin", spawnDelayMin);
    v.Field("spawnDelayMax", spawnDelayMax);
    v.Field("lenghtMin", lenghtMin);
    v.Field("lenghtMax", lenghtMax);
    v.Field("advanceSpeed", advanceSpeed);
    v.Field("projectionsDirPool", projectionsDirPool);
    v.Field("randomDir", randomDir);
    v.Field("rotationCont", rotationCont);
    v.Field("spawnWarningDuration", spawnWarningDuration);
    v.Field("warningObj", warningObj);
    v.Field("projectionObj", projectionObj);
}

void BossProjection::Awake() {
    if (!ai) ai = Engine::HandleOf(GetComponentInParent<AI>(true));
    nextSpawn = float(GetTime().Now()) + initDelay;
    if (AI* boss = ai.Get()) anim = Engine::HandleOf(boss->Object().GetComponentInChildren<AiAnim>(true));
}

void BossProjection::Update() {
    AI* boss = ai.Get();
    if (!boss) return;
    float now = float(GetTime().Now());
    if (!(nextSpawn < now)) return;
    // Turned before the strikes start, since Strike reads each origin's pose only once. The height
    // difference is dropped to keep the aim level.
    if (Engine::SceneObject* cont = rotationCont.Get())
        if (CharacterTarget* target = boss->Target()) {
            Engine::Vector3 own = boss->GetTransform().Position();
            Engine::Vector3 at = target->GetTransform().Position();
            cont->GetTransform().SetForward({at.x - own.x, 0, at.z - own.z});
        }
    float len = Toolkit::RandomExtensions::MinMax(random, lenghtMin, lenghtMax);
    // With no direction set authored there is nothing to strike (and nothing to cycle through).
    const int32_t setCount = int32_t(projectionsDirPool.size());
    if (setCount > 0) {
        if (randomDir) currentDirIdx = Toolkit::RandomExtensions::ListIndex(random, projectionsDirPool);
        // Keeps the index usable for any pool size: with 3 sets, an index of 5 becomes 2.
        currentDirIdx = std::clamp(currentDirIdx, 0, setCount - 1);
        for (const Engine::ObjectHandle& dir : projectionsDirPool[size_t(currentDirIdx)].dirs)
            StartRoutine(Strike(dir, len));
    }
    // Counted from the start of this volley, so a short delay lets volleys overlap.
    nextSpawn = now + Toolkit::RandomExtensions::MinMax(random, spawnDelayMin, spawnDelayMax);
    if (setCount > 0) currentDirIdx = (currentDirIdx + 1) % setCount;
}

// Takes its arguments by value because it stays suspended across frames, when a reference to the
// caller's variables could dangle.
Engine::Routine BossProjection::Strike(Engine::ObjectHandle dir, float len) {
    AI* boss = ai.Get();
    Engine::SceneObject* origin = dir.Get();
    if (!boss || !origin) co_return;
    if (blockMove) boss->StopMove();
    // Copied before the wait, so the strike appears where the warning was even if the boss has
    // turned.
    const Engine::Vector3 position = origin->GetTransform().Position();
    const Engine::Quaternion rotation = origin->GetTransform().Rotation();
    Engine::SceneObject* parent = boss->Object().Parent();
    if (Engine::SceneObject* marker = SpawnAt(warningObj, GetScene(), parent, position, rotation))
        if (BossWarningZone* zone = marker->GetComponent<BossWarningZone>()) {
            zone->scaleMax = len;
            zone->Setup(spawnWarningDuration);
        }
    co_await Engine::WaitForSeconds(spawnWarningDuration);
    if (AiAnim* a = anim.Get()) a->SpecialAttack();
    // Fetched again because the boss may have gone during the wait; the older pointer must not be
    // used here.
    boss = ai.Get();
    parent = boss ? boss->Object().Parent() : Object().Parent();
    Engine::ObjectHandle strike =
        Engine::ObjectHandle(SpawnAt(projectionObj, GetScene(), parent, position, rotation));
    if (Engine::SceneObject* s = strike.Get()) s->GetTransform().SetLocalScale({1, 1, 0});
    float c = 0;
    // The speed test prevents an endless loop, as c would not grow at 0. A length of 1 with 0.4
    // per frame writes scales 0, 0.4 and 0.8.
    while (c < len && advanceSpeed > 0) {
        if (Engine::SceneObject* s = strike.Get()) s->GetTransform().SetLocalScale({1, 1, c});
        c += advanceSpeed * GetTime().DeltaTime();
        co_await Engine::EndOfFrame();
    }
    if (blockMove)
        if (AI* b = ai.Get()) b->ResumeMove();
}

} // namespace Wavecity
