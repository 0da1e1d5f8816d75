/*
 * Passes a section's set-up to its ground generator, then shows or hides the ground's object.
 */
#include "levelgen/Section.h"

#include "levelgen/GroundGenerator.h"

namespace Wavecity {

GroundGenerator* Section::Ground() const {
    return ground.Get();
}

void Section::Setup(const CoreDef* /*def*/, bool groundVisible, bool openStartPos, bool createEnd) {
    GroundGenerator* g = ground.Get();
    if (!g) return;
    // Building comes before the visibility switch, so a hidden ground is built too.
    g->Setup(openStartPos, createEnd);
    g->Object().SetActive(groundVisible);
}

void Section::VisitFields(Engine::FieldVisitor& v) {
    v.Field("difficulty", difficulty);
    v.Field("ground", ground);
}

} // namespace Wavecity
