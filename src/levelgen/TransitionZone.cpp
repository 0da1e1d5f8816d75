#include "levelgen/TransitionZone.h"

#include "engine/math/Mathf.h"
#include "engine/scene/Scene.h"

#include <cmath>

namespace Wavecity {

void TransitionZone::Awake() {
    if (!animated) return;
    anim.AddParameter("Ready", Engine::AnimatorParamType::Bool);
    anim.AddParameter("IsReached", Engine::AnimatorParamType::Bool);
    anim.AddParameter("IsPassed", Engine::AnimatorParamType::Bool);
    anim.AddEvent("Reached", reachAnimDuration, "CanPass");
    anim.onEvent = [this](const std::string& eventName) {
        if (eventName != "CanPass") return;
        // The animation's event goes through the zone's TransitionCallCanPass when it has one.
        if (auto* caller = GetComponentInChildren<TransitionCallCanPass>(true))
            caller->CallTransitionCanPass();
        else
            CallCanTransition();
    };
}

void TransitionZone::SetOpenNext(bool isOpen) {
    if (auto* blocker = nextBlocker.Get()) blocker->SetActive(!isOpen);
}

void TransitionZone::SetOpenPrevious(bool isOpen) {
    if (auto* blocker = previousBlocker.Get()) blocker->SetActive(!isOpen);
}

void TransitionZone::SetReady() {
    if (auto* a = Anim()) a->SetBool("Ready", true);
}

void TransitionZone::DidReach(Engine::SceneObject& transformToWait, Callback reached, Callback passed) {
    callbackOnTransitionReached = std::move(reached);
    callbackOnTransitionPassed = std::move(passed);
    followForPassing = transformToWait.Handle();
    if (auto* a = Anim()) {
        a->SetBool("IsReached", true);
        if (!canPassTransition) {
            a->Play("Reached");
            return;
        }
    }
    canPassTransition = true;
    if (callbackOnTransitionReached) callbackOnTransitionReached();
}

void TransitionZone::CallCanTransition() {
    canPassTransition = true;
    if (callbackOnTransitionReached) callbackOnTransitionReached();
}

void TransitionZone::Update() {
    if (auto* a = Anim()) a->Update(GetTime().DeltaTime());
    if (!canPassTransition) return;
    Engine::SceneObject* follow = followForPassing.Get();
    Engine::SceneObject* passPoint = transitionPointToPass.Get();
    if (!follow || !passPoint) return;
    const float dz = follow->GetTransform().Position().z - passPoint->GetTransform().Position().z;
    if (std::fabs(dz) < distanceToTransitionPass) {
        canPassTransition = false;
        followForPassing.Reset();
        if (callbackOnTransitionPassed) callbackOnTransitionPassed();
        if (auto* a = Anim()) a->SetBool("IsPassed", true);
    }
}

void TransitionZone::VisitFields(Engine::FieldVisitor& v) {
    CoreBehaviour::VisitFields(v);
    v.Field("animated", animated);
    v.Field("reachAnimDuration", reachAnimDuration);
    v.Field("transitionPointToReach", transitionPointToReach);
    v.Field("transitionPointToPass", transitionPointToPass);
    v.Field("nextBlocker", nextBlocker);
    v.Field("previousBlocker", previousBlocker);
    v.Field("distanceToStartTransition", distanceToStartTransition);
    v.Field("distanceToTransitionPass", distanceToTransitionPass);
}

void TransitionCallCanPass::CallTransitionCanPass() {
    if (auto* zone = transitionZone.Get()) zone->CallCanTransition();
}

} // namespace Wavecity
