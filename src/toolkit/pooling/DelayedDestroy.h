#pragma once
// Gives its object back (to its pool, or destroys it) once `delay` seconds have passed since the
// object started or was last taken from its pool.
#include "engine/scene/Component.h"
#include "toolkit/pooling/PooledObjectListener.h"

namespace Toolkit {

class DelayedDestroy : public Engine::Component, public PooledObjectListener {
    WAVECITY_COMPONENT(DelayedDestroy)
public:
    float delay = 1;
    // Counts real seconds, for objects that must go while the game is paused.
    bool unscaledTime = false;
    float remainingDelay = 0;

    void OnRelease() override {}
    void OnReset() override { remainingDelay = delay; }
    void VisitFields(Engine::FieldVisitor& v) override;

protected:
    void Start() override { remainingDelay = delay; }
    void Update() override;
};

} // namespace Toolkit
