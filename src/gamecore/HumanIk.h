#pragma once
// Puts the character's hands on the arm weapons: each pass, an active hand with a target follows it
// smoothly (position smoothed, rotation turned at a capped speed); switching on starts the right hand
// from its animated pose.
#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"
#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"

namespace Wavecity {

class HumanIk : public Engine::Component {
    WAVECITY_COMPONENT(HumanIk)
public:
    bool ikActive = false;
    Engine::ObjectHandle rightHandTarget;
    Engine::ObjectHandle leftHandTarget;
    // The hands the pass moves (the model's hand objects); their pose before a pass is the animated one.
    Engine::ObjectHandle rightHand;
    Engine::ObjectHandle leftHand;
    // Euler degrees applied after the target's rotation.
    Engine::Vector3 leftRotationOffset;
    Engine::Vector3 rightRotationOffset;
    // Smoothing time of the hand positions, seconds.
    float maxHandMoveTime = 0.05f;
    // Degrees per second.
    float maxHandRotationSpeed = 720;

    // Last applied poses and the smoothing velocity shared by both hands.
    Engine::Vector3 leftPrevPos, rightPrevPos;
    Engine::Quaternion leftPrevRot, rightPrevRot;
    Engine::Vector3 speed;
    bool reset = false;

    // Called by the arm weapon holders. Marks a reset when switching on.
    void SetActive(bool active);
    // One inverse-kinematics pass over `deltaTime` seconds (the frame loop runs one per LateUpdate).
    void IkPass(float deltaTime);
    // Weights of the last pass (1 while a hand follows its target).
    float RightPositionWeight() const { return rightPositionWeight; }
    float RightRotationWeight() const { return rightRotationWeight; }
    float LeftPositionWeight() const { return leftPositionWeight; }
    float LeftRotationWeight() const { return leftRotationWeight; }
    float LookAtWeight() const { return lookAtWeight; }

    void VisitFields(Engine::FieldVisitor& v) override;

protected:
    void LateUpdate() override;

private:
    float rightPositionWeight = 0, rightRotationWeight = 0, leftPositionWeight = 0, leftRotationWeight = 0;
    float lookAtWeight = 1;
};

} // namespace Wavecity
