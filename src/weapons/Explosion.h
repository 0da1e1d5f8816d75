#pragma once
// A one-shot blast: every enemy collider within the radius takes damage falling off toward the edge.
#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"
#include "stats/FloatValue.h"

#include <array>

namespace Engine {
class Collider;
}

namespace Wavecity {

class Explosion : public Engine::Component {
    WAVECITY_COMPONENT(Explosion)
public:
    static constexpr int kResultsCapacity = 128;
    // The blast pushes bodies away from a point this far behind its centre.
    static constexpr float kSourceBehind = 2;

    float explosionRadius = 3;
    FloatValue damagesUp{10, {}};
    bool reduceDamagesWithDist = true;
    Engine::TemplateRef explosionFx;

    // The damage a collider at `distance` from the centre takes, the blast's damage multiplied by
    // `damagesRatio` (the damage buff of the launch).
    int32_t DamagesAt(float distance, float damagesRatio = 1) const;
    void Explode(float damagesRatio = 1);

    void VisitFields(Engine::FieldVisitor& v) override;

private:
    std::array<Engine::Collider*, kResultsCapacity> results{};
};

} // namespace Wavecity
