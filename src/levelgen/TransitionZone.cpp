/*
 * Runs the passage between two sections in two steps, reached and then passed. DidReach stores the
 * callbacks and the object to follow, and either opens the passage at once or plays an animation
 * whose event opens it through CallCanTransition. Update then waits for the followed object to
 * come level with the pass point and fires the second callback. `canPassTransition` is the gate
 * between the two steps.
 */
#include "levelgen/TransitionZone.h"

#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/PhysicsWorld.h"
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

// The blocker closes the way, so it is active exactly when the passage is not open.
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
        // With an animator and a closed gate, the reached callback waits for the "CanPass" event.
        // If the gate is already open, or there is no animator, it runs immediately below.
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

void TransitionZone::FaceOpenWay() {
    // Set before the early returns, so the choice is attempted once even when there is no pass
    // point or physics world.
    facingChosen = true;
    const Engine::SceneObject* passPoint = transitionPointToPass.Get();
    const Engine::PhysicsWorld* physics = Engine::PhysicsWorld::Of(*this);
    if (!passPoint || !physics) return;
    Engine::Transform& t = GetTransform();
    const Engine::Vector3 toPass = passPoint->GetTransform().Position() - t.Position();
    // The ray goes one unit beyond the pass point: a point 4 away is probed over 5. A length of 1
    // means the point lies straight above or below the zone, which gives no direction to test.
    const float length = toPass.Flat().Magnitude() + 1;
    if (length <= 1) return;
    // A ray at waist height along each quarter turn, forward first (a ray, not a body-sized probe: the
    // character may stand pressed against a wall beside its way).
    const Engine::Vector3 origin = t.Position() + Engine::Vector3::Up() * 0.8f;
    const uint32_t walls = physics->MaskOf({"Wall"});
    float bestFree = -1;
    float bestTurn = 0;
    for (const float turn : {0.0f, 90.0f, -90.0f, 180.0f}) {
        const Engine::Vector3 dir =
            (Engine::Quaternion::AngleAxis(turn, Engine::Vector3::Up()) * toPass).Flat().Normalized();
        Engine::PhysicsHit hit;
        const float free = physics->Raycast(origin, dir, length, walls, false, hit) ? hit.distance : length;
        // The strict comparison keeps the earlier turn on a tie, so forward wins over the sides
        // and the sides over turning back.
        if (free > bestFree) {
            bestFree = free;
            bestTurn = turn;
        }
        // A fully clear way cannot be beaten. With length 5, free distances of 1.2 ahead, 3 at 90
        // and 5 at -90 choose -90, and 180 is not tested.
        if (free >= length) break;
    }
    if (bestTurn != 0)
        t.SetRotation(Engine::Quaternion::AngleAxis(bestTurn, Engine::Vector3::Up()) * t.Rotation());
}

void TransitionZone::Update() {
    if (faceOpenWay && !facingChosen) FaceOpenWay();
    if (auto* a = Anim()) a->Update(GetTime().DeltaTime());
    if (!canPassTransition) return;
    Engine::SceneObject* follow = followForPassing.Get();
    Engine::SceneObject* passPoint = transitionPointToPass.Get();
    if (!follow || !passPoint) return;
    const Engine::Vector3 forward = GetTransform().Forward().Flat().Normalized();
    // Only the distance along the zone's flat forward axis counts, so passing to one side of the
    // point works too. With a pass distance of 1, any depth strictly between -1 and 1 triggers it.
    const float depth = Engine::Vector3::Dot(
        follow->GetTransform().Position() - passPoint->GetTransform().Position(), forward);
    if (std::fabs(depth) < distanceToTransitionPass) {
        // The gate and the followed object are reset before the callback, so it fires once per
        // opening and a new DidReach made inside it is not wiped out.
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
    v.Field("faceOpenWay", faceOpenWay);
}

void TransitionCallCanPass::CallTransitionCanPass() {
    // Leads to the same call as the direct branch in Awake, so both routes open the gate alike.
    if (auto* zone = transitionZone.Get()) zone->CallCanTransition();
}

} // namespace Wavecity
