#pragma once
// How many items an item chest offers, as a weighted pool.
#include "engine/scene/Fields.h"
#include "toolkit/random/RandomPoolElement.h"

#include <cstdint>
#include <vector>

namespace Wavecity {

struct ChestRandomItemCountElem : Toolkit::RandomPoolElement<int32_t> {
    using RandomPoolElement::RandomPoolElement;
};

struct ChestsDef {
    std::vector<ChestRandomItemCountElem> itemsCount;

    void VisitFields(Engine::FieldVisitor& v) { v.Field("itemsCount", itemsCount); }
};

} // namespace Wavecity
