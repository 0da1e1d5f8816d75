#pragma once
// The root component of every section template: its difficulty class and its ground.
#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"

#include <cstdint>

namespace Wavecity {

class CoreDef;
class GroundGenerator;

class Section : public Engine::Component {
    WAVECITY_COMPONENT(Section)
public:
    int32_t difficulty = 0;
    // May be empty: a section without ground is left as authored.
    Engine::ComponentHandle<GroundGenerator> ground;

    int32_t GetDifficulty() const { return difficulty; }
    // Builds the ground (opening the start towards the previous section and creating the end zone as
    // asked) and shows it only when `groundVisible`.
    void Setup(const CoreDef* def, bool groundVisible, bool openStartPos, bool createEnd);
    GroundGenerator* Ground() const;

    void VisitFields(Engine::FieldVisitor& v) override;
};

} // namespace Wavecity
