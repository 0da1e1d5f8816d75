#pragma once
// An interface element flying to a target element (coins into the wallet): started at start when
// `autoStart`, each time it is enabled, and by StartMove. It waits for the end of the frame and
// `initialDelay`, then over `animDuration` moves along each axis by its curve toward where the target
// is, raises `onMoveDone` and, with `destroyOnEnd`, goes back to its pool.
#include "engine/core/Event.h"
#include "engine/math/AnimationCurve.h"
#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"
#include "engine/ui/FlyToTarget.h"
#include "toolkit/pooling/PooledObjectListener.h"

namespace Engine {
class Widget;
}

namespace Toolkit {

class UIMoveToTarget : public Engine::Component, public PooledObjectListener {
    WAVECITY_COMPONENT(UIMoveToTarget)
public:
    Engine::Widget* rectTransform = nullptr; // the element (not owned)
    Engine::Widget* target = nullptr;        // where it flies (not owned)
    float initialDelay = 0;
    float animDuration = 0.5f;
    Engine::AnimationCurve xCurve = Engine::AnimationCurve::Linear(0, 0, 1, 1);
    Engine::AnimationCurve yCurve = Engine::AnimationCurve::Linear(0, 0, 1, 1);
    bool autoStart = true;
    bool destroyOnEnd = false;
    Engine::Event<> onMoveDone;
    bool unscaledTime = false;

    void StartMove();
    bool IsMoving() const { return flight.IsRunning(); }

    void VisitFields(Engine::FieldVisitor& v) override;
    void OnRelease() override {}
    void OnReset() override {}

protected:
    void Start() override;
    void OnEnable() override;
    void Update() override;

private:
    Engine::FlyToTarget flight;
    bool started = false;
};

} // namespace Toolkit
