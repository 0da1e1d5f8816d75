#pragma once
// Plays an enemy's hit effect tinted with the enemy's current health colour: the start colour of every
// particle system of the effect (its own systems and its ParticleEmitters), and the health material on
// the renderers the effect marks with MaterialMatchAI.
#include "engine/math/Color.h"
#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"

#include <vector>

namespace Engine {
class ParticleEmitter;
}

namespace Wavecity {

class AI;
class Damageable;
class MaterialMatchAI;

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
    // Kept between hits so that a hit looks its parts up without allocating.
    std::vector<Engine::ParticleEmitter*> emitters;
    std::vector<MaterialMatchAI*> matches;
};

} // namespace Wavecity
