#pragma once
// The levels in order, and the section templates levels are generated from.
#include "engine/assets/Asset.h"
#include "gamecore/defs/LevelDef.h"

#include <vector>

namespace Wavecity {

class ProgressionDef : public Engine::Asset {
public:
    WAVECITY_ASSET(ProgressionDef)

    std::vector<LevelDef> levels;
    // Placed first and last in every generated level; optional.
    Engine::TemplateRef initialSection;
    Engine::TemplateRef finalSection;
    // Section pools of endless mode and of level-design mode.
    std::vector<Engine::TemplateRef> sections;
    std::vector<Engine::TemplateRef> sectionsDesigned;

    // The pool of the current layout: `sectionsDesigned` while MAP_LEVEL_DESIGN is active.
    const std::vector<Engine::TemplateRef>& Sections() const;
    const std::vector<Engine::TemplateRef>& Sections(bool levelDesign) const {
        return levelDesign ? sectionsDesigned : sections;
    }

    void VisitFields(Engine::FieldVisitor& v) override;
    // The run needs at least one level.
    void Validate(Engine::FieldValidation& v) const override;
};

} // namespace Wavecity
