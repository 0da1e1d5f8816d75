#pragma once
// Grows an enemy from nothing to its size over `duration` seconds after it appears.
#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"

namespace Wavecity {

class AIVisualHP;

class AiSpawnScaleUp : public Engine::Component {
    WAVECITY_COMPONENT(AiSpawnScaleUp)
public:
    Engine::ComponentHandle<AIVisualHP> visualHp;
    float duration = 0.3f;
    float spawnTime = 0;
    float initScale = 1;

    void VisitFields(Engine::FieldVisitor& v) override;

protected:
    void OnEnable() override;
    void Update() override;
};

} // namespace Wavecity
