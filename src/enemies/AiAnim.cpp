#include "enemies/AiAnim.h"

#include "enemies/AI.h"

namespace Wavecity {

void AiAnim::VisitFields(Engine::FieldVisitor& v) {
    v.Field("ai", ai);
}

void AiAnim::Awake() {
    if (!ai) ai = Engine::HandleOf(GetComponentInParent<AI>(true));
}

void AiAnim::Update() {
    if (AI* enemy = ai.Get()) moveSpeed = enemy->GetBodyVelocity().Magnitude();
}

void AiAnim::SpecialAttack() {
    ++specialAttackCount;
}

} // namespace Wavecity
