#pragma once
// Tuning of section grounds: the default tile size and the tile and finish templates.
#include "engine/scene/Fields.h"

namespace Wavecity {

struct GroundGenerationDef {
    // Default tile edge length, for grounds that set none of their own.
    float tilesSize = 4;
    // One floor tile (its root carries a GroundPrefab).
    Engine::TemplateRef tilePrefab;
    // Put in place of the end tile; holds a TransitionZone among its children.
    Engine::TemplateRef finishPrefab;

    void VisitFields(Engine::FieldVisitor& v) {
        v.Field("tilesSize", tilesSize);
        v.Field("tilePrefab", tilePrefab);
        v.Field("finishPrefab", finishPrefab);
    }
};

} // namespace Wavecity
