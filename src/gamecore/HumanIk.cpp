/*
 * Moves the hand objects toward their targets once per late update. Each pass continues from the
 * last applied pose, not from the hand's current one, so the stored pose fields carry the motion
 * from frame to frame. SetActive only raises a flag, and the next IkPass consumes it before it
 * moves a hand.
 */
#include "gamecore/HumanIk.h"

#include "engine/math/Mathf.h"
#include "engine/scene/Scene.h"

namespace Wavecity {

void HumanIk::VisitFields(Engine::FieldVisitor& v) {
    v.Field("ikActive", ikActive);
    v.Field("rightHandTarget", rightHandTarget);
    v.Field("leftHandTarget", leftHandTarget);
    v.Field("rightHand", rightHand);
    v.Field("leftHand", leftHand);
    v.Field("leftRotationOffset", leftRotationOffset);
    v.Field("rightRotationOffset", rightRotationOffset);
    v.Field("maxHandMoveTime", maxHandMoveTime);
    v.Field("maxHandRotationSpeed", maxHandRotationSpeed);
}

// Only the change from off to on asks for a reset, so repeating the call with true while active
// does not restart the smoothing.
void HumanIk::SetActive(bool active) {
    if (active && !ikActive) reset = true;
    ikActive = active;
}

void HumanIk::LateUpdate() {
    IkPass(GetTime().DeltaTime());
}

void HumanIk::IkPass(float deltaTime) {
    Engine::SceneObject* right = rightHand.Get();
    Engine::SceneObject* left = leftHand.Get();
    // This has to come before the follow calls, which overwrite the hand's transform and would
    // lose the animated pose.
    if (reset) {
        // Switching on starts the right hand from its animated pose.
        if (right) {
            rightPrevPos = right->GetTransform().Position();
            rightPrevRot = right->GetTransform().Rotation();
        }
        reset = false;
    }
    auto follow = [&](Engine::SceneObject* hand, const Engine::ObjectHandle& targetHandle,
                      const Engine::Vector3& offset, Engine::Vector3& prevPos, Engine::Quaternion& prevRot) {
        Engine::SceneObject* target = targetHandle.Get();
        const Engine::Transform& t = target->GetTransform();
        prevPos = Engine::Mathf::SmoothDamp(prevPos, t.Position(), speed, maxHandMoveTime,
                                            Engine::Mathf::Infinity, deltaTime);
        const Engine::Quaternion goal = t.Rotation() * Engine::Quaternion::Euler(offset);
        // The turn is capped per pass: at 720 degrees per second and 0.02 s it is at most 14.4
        // degrees, so a goal 90 degrees away and standing still is reached on the seventh pass.
        prevRot = Engine::Quaternion::RotateTowards(prevRot, goal, maxHandRotationSpeed * deltaTime);
        if (hand) hand->GetTransform().SetPositionAndRotation(prevPos, prevRot);
    };
    if (ikActive && rightHandTarget) {
        rightPositionWeight = rightRotationWeight = 1;
        follow(right, rightHandTarget, rightRotationOffset, rightPrevPos, rightPrevRot);
    } else {
        rightPositionWeight = 0;
    }
    if (ikActive && leftHandTarget) {
        leftPositionWeight = leftRotationWeight = 1;
        follow(left, leftHandTarget, leftRotationOffset, leftPrevPos, leftPrevRot);
    } else {
        leftRotationWeight = 0;
    }
    if (!ikActive) lookAtWeight = 0;
}

} // namespace Wavecity
