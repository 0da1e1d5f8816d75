/*
 * Runs an Engine::FlyToTarget between two widgets and applies the canvas points it returns.
 * StartMove hands over the settings and starts the flight; Start and OnEnable call it when
 * autoStart is set. Update feeds in both current positions, so a moving target is followed, then
 * handles the end of the flight.
 */
#include "toolkit/menus/UIMoveToTarget.h"

#include "engine/ui/Widget.h"
#include "toolkit/pooling/PoolsManager.h"

namespace Toolkit {

namespace {
// Moves `w` so that its pivot lands on the canvas point `p` (whatever its parent's transform).
void PlaceAt(Engine::Widget& w, Engine::Vector2 p) {
    Engine::Vector2 now = w.WorldTransform().Apply({0, 0});
    Engine::Affine2D toParent = w.Parent() ? w.Parent()->WorldTransform().Inverse() : Engine::Affine2D{};
    // Subtracting two points mapped into the parent's space cancels its translation and leaves its
    // scale and rotation: under a parent scaled by 2, a canvas move of 10 changes anchoredPosition
    // by 5.
    Engine::Vector2 delta = toParent.Apply(p) - toParent.Apply(now);
    w.anchoredPosition += delta;
}
} // namespace

void UIMoveToTarget::VisitFields(Engine::FieldVisitor& v) {
    v.Field("initialDelay", initialDelay);
    v.Field("animDuration", animDuration);
    v.Field("xCurve", xCurve);
    v.Field("yCurve", yCurve);
    v.Field("autoStart", autoStart);
    v.Field("destroyOnEnd", destroyOnEnd);
    v.Field("unscaledTime", unscaledTime);
}

void UIMoveToTarget::StartMove() {
    flight.initialDelay = initialDelay;
    flight.animDuration = animDuration;
    flight.xCurve = xCurve;
    flight.yCurve = yCurve;
    flight.Start();
}

void UIMoveToTarget::Start() {
    started = true;
    if (autoStart) StartMove();
}

void UIMoveToTarget::OnEnable() {
    // The first enabling comes before Start, which starts the move itself.
    if (started && autoStart) StartMove();
}

void UIMoveToTarget::Update() {
    // A missing widget suspends a running flight rather than ending it; no time passes for it
    // meanwhile.
    if (!flight.IsRunning() || !rectTransform || !target) return;
    float dt = unscaledTime ? GetTime().UnscaledDeltaTime() : GetTime().DeltaTime();
    bool wasRunning = flight.IsRunning();
    auto p = flight.Update(dt, rectTransform->WorldTransform().Apply({0, 0}),
                           target->WorldTransform().Apply({0, 0}));
    if (p) PlaceAt(*rectTransform, *p);
    // True only in the update that finishes the flight, so onMoveDone is raised once per completed
    // flight, before the object is released.
    if (wasRunning && !flight.IsRunning()) {
        onMoveDone.Raise();
        if (destroyOnEnd) PoolsManager::ReleaseObject(&Object());
    }
}

} // namespace Toolkit
