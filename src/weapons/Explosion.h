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

    // The damage a collider at `distance` from the centre takes.
    int32_t DamagesAt(float distance) const;
    void Explode();

    void VisitFields(Engine::FieldVisitor& v) override;

    Explosion() = default;
    Explosion(const Explosion& o)
        : Engine::Component(o), explosionRadius(o.explosionRadius), damagesUp(o.damagesUp),
          reduceDamagesWithDist(o.reduceDamagesWithDist), explosionFx(o.explosionFx) {}

private:
    std::array<Engine::Collider*, kResultsCapacity> results{};
};

} // namespace Wavecity
