/*
 * Copies a stat's value onto the chosen local scale axes of a target object. Start subscribes to
 * the stat and applies once; from then on each change event calls Apply, until OnDestroy
 * unsubscribes.
 */
#include "stats/StatsScale.h"

#include "engine/core/Log.h"
#include "engine/scene/SceneObject.h"
#include "stats/UpgradableStat.h"

namespace Wavecity {

void StatsScale::VisitFields(Engine::FieldVisitor& v) {
    v.Field("toScale", toScale);
    v.Field("scaleValue", scaleValue);
    v.Field("x", x);
    v.Field("y", y);
    v.Field("z", z);
}

void StatsScale::Start() {
    if (UpgradableStat* stat = scaleValue.Override())
        stat->onValueUpdated.Subscribe(this, &StatsScale::Apply);
    else
        Engine::Log::ErrorIn(Object().Path(), "StatsScale needs a stat override on its scale value");
    // The event reports changes only, so the value already there is applied by hand.
    Apply();
}

void StatsScale::OnDestroy() {
    if (UpgradableStat* stat = scaleValue.Override()) stat->onValueUpdated.Unsubscribe(this);
}

void StatsScale::Apply() {
    Engine::SceneObject* target = toScale.Get();
    if (!target) return;
    const float value = scaleValue.Value();
    Engine::Transform& t = target->GetTransform();
    Engine::Vector3 s = t.LocalScale();
    // Unchosen axes keep their scale: with only x on and a value of 2, (1, 1, 1) becomes (2, 1,
    // 1).
    t.SetLocalScale({x ? value : s.x, y ? value : s.y, z ? value : s.z});
}

} // namespace Wavecity
