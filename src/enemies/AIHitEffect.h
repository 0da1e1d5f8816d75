#pragma once
// Plays an enemy's hit effect tinted with the enemy's current health colour.
#include "engine/math/Color.h"
#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"

namespace Wavecity {

class AI;
class Damageable;

class AIHitEffect : public Engine::Component {
    WAVECITY_COMPONENT(AIHitEffect)
public:
    Engine::ComponentHandle<AI> ai;
    Engine::ComponentHandle<Damageable> damageable;
    // Health colour of the last effect played.
    Engine::Color lastColor = Engine::Color::White();

    void VisitFields(Engine::FieldVisitor& v) override;

protected:
    void Start() override;

private:
    void PlayHitFx(Engine::TemplateRef fx);
};

} // namespace Wavecity
