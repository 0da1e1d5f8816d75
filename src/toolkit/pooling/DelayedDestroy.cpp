/*
 * Counts a delay down by frame time and releases the object once it reaches zero or less; a delay
 * of 0 therefore ends at the first Update after Start.
 */
#include "toolkit/pooling/DelayedDestroy.h"

#include "engine/scene/Fields.h"
#include "engine/scene/Time.h"
#include "toolkit/pooling/PoolsManager.h"

namespace Toolkit {

void DelayedDestroy::VisitFields(Engine::FieldVisitor& v) {
    v.Field("delay", delay);
    v.Field("unscaledTime", unscaledTime);
}

void DelayedDestroy::Update() {
    const Engine::Time& time = GetTime();
    remainingDelay -= unscaledTime ? time.UnscaledDeltaTime() : time.DeltaTime();
    if (remainingDelay <= 0) PoolsManager::ReleaseObject(&Object());
}

} // namespace Toolkit
