#pragma once
// Drives an enemy's animator: its speed each frame, and the attack trigger of charges and bosses.
#include "engine/render/Animator.h"
#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"

namespace Wavecity {

class AI;

class AiAnim : public Engine::Component {
    WAVECITY_COMPONENT(AiAnim)
public:
    // The enemy; found among the parents when left empty.
    Engine::ComponentHandle<AI> ai;
    // The model's animation parameters: "MoveSpeed" (float) and "SpecialAttack" (trigger).
    Engine::Animator anim;
    // How many times the attack trigger fired.
    int specialAttackCount = 0;
    // Speed last handed to the animator ("MoveSpeed").
    float moveSpeed = 0;

    // Fires the attack trigger "SpecialAttack".
    void SpecialAttack();

    void VisitFields(Engine::FieldVisitor& v) override;

protected:
    void Awake() override;
    void Update() override;
};

} // namespace Wavecity
