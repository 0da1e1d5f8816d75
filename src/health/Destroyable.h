#pragma once
// A level piece that a charging body smashes: the piece (or the object named) goes back to its pool,
// with an effect.
#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"

namespace Wavecity {

class Destroyable : public Engine::Component {
    WAVECITY_COMPONENT(Destroyable)
public:
    // The object to smash; the one carrying this component when empty.
    Engine::ObjectHandle gameObjectToDestroy;
    Engine::TemplateRef fxToPlay;

    // Plays fxToPlay at the target under the target's parent, then releases the target to its pool.
    void Smash();

    void VisitFields(Engine::FieldVisitor& v) override {
        v.Field("gameObjectToDestroy", gameObjectToDestroy);
        v.Field("fxToPlay", fxToPlay);
    }
};

} // namespace Wavecity
