#pragma once
// One entry of a weighted pool authored in definition assets: a value and its relative chance. Each
// kind of pool declares its record as a plain subclass (struct CountPoolElem : RandomPoolElement<int32_t>
// {}), so that authored data names what a pool holds.
#include "engine/scene/Fields.h"

#include <cstdint>
#include <utility>

namespace Toolkit {

template <typename T>
struct RandomPoolElement {
    using ElementType = T;

    T element{};
    // Relative chance; 0 keeps the entry in the pool without ever drawing it.
    int32_t weight = 1;

    RandomPoolElement() = default;
    RandomPoolElement(T element_, int32_t weight_) : element(std::move(element_)), weight(weight_) {}

    void VisitFields(Engine::FieldVisitor& v) {
        v.Field("element", element);
        v.Field("weight", weight, Engine::FieldRule::AtLeast(0));
    }
};

} // namespace Toolkit
