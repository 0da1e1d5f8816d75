/*
 * Resolves a component's run, answering null for an unattached component before its parents or
 * scene are consulted.
 */
#include "gamecore/RunState.h"

#include "engine/scene/Scene.h"

namespace Wavecity {

RunState* RunState::Of(const Engine::Component& component) {
    if (!component.IsAttached()) return nullptr;
    if (RunState* run = component.GetComponentInParent<RunState>(true)) return run;
    return component.GetScene().FindComponent<RunState>(true);
}

} // namespace Wavecity
