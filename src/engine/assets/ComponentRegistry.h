#pragma once
// Component types by name: the "type" of a component in a template picks the factory.
#include "engine/assets/TypeRegistry.h"
#include "engine/scene/Component.h"

namespace Engine {

class ComponentRegistry : public TypeRegistry<Component> {
public:
    ComponentRegistry() : TypeRegistry("component") {}
};

} // namespace Engine
