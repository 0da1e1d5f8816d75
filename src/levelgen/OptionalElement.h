#pragma once
// Optional decor of a section: a weighted choice of how many of its candidates to show, and which.
#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"
#include "toolkit/random/Random.h"
#include "toolkit/random/RandomPoolElement.h"

#include <cstdint>
#include <vector>

namespace Wavecity {

class OptionalElement : public Engine::Component {
    WAVECITY_COMPONENT(OptionalElement)
public:
    // An empty element is an entry that shows nothing.
    struct ElementPoolElem : Toolkit::RandomPoolElement<Engine::ObjectHandle> {
        using RandomPoolElement::RandomPoolElement;
    };
    struct CountPoolElem : Toolkit::RandomPoolElement<int32_t> {
        using RandomPoolElement::RandomPoolElement;
    };

    std::vector<ElementPoolElem> instancePool;
    std::vector<CountPoolElem> countToChoosePool;

    void CheckAppearance(Toolkit::Random& random);
    // Decides every optional element under `root`, inactive ones included, in scene order.
    static void CheckChildrenAppearance(Engine::SceneObject& root, Toolkit::Random& random);
    // The editing defaults: an empty pool shows this object or nothing, an empty count pool one.
    void ApplyEditingDefaults();

    void VisitFields(Engine::FieldVisitor& v) override;
};

// Scales its object to the tile size of its section's ground when it first runs.
class ScaleWithTileSize : public Engine::Component {
    WAVECITY_COMPONENT(ScaleWithTileSize)
protected:
    void Start() override;
};

} // namespace Wavecity
