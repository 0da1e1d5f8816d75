#pragma once
// Marks a renderer of a hit effect that takes the enemy's current health material.
#include "engine/render/RenderTypes.h"
#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"

namespace Wavecity {

class MaterialMatchAI : public Engine::Component {
    WAVECITY_COMPONENT(MaterialMatchAI)
public:
    // Object carrying the renderer; this object when empty.
    Engine::ObjectHandle renderer;
    Engine::MaterialId material;

    // Shows `shared` (a shared material of the renderer's library) on the marked renderer.
    void Apply(Engine::MaterialId shared);

    void VisitFields(Engine::FieldVisitor& v) override { v.Field("renderer", renderer); }
};

} // namespace Wavecity
