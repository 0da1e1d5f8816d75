/*
 * Keeps one factory per component type name and makes a new component from it on request.
 */
#include "engine/assets/ComponentRegistry.h"

#include <stdexcept>

namespace Engine {

// Registering a name twice is treated as a programming error: emplace refuses the second factory
// and the call throws.
void ComponentRegistry::Register(std::string_view typeName, Factory factory) {
    if (!factory) throw std::logic_error("ComponentRegistry: null factory for " + std::string(typeName));
    if (!factories.emplace(std::string(typeName), factory).second)
        throw std::logic_error("ComponentRegistry: component type registered twice: " +
                               std::string(typeName));
}

bool ComponentRegistry::Contains(std::string_view typeName) const {
    return factories.find(typeName) != factories.end();
}

// Returns null for a name that was not registered; the caller owns the component otherwise.
std::unique_ptr<Component> ComponentRegistry::Create(std::string_view typeName) const {
    auto it = factories.find(typeName);
    return it == factories.end() ? nullptr : it->second();
}

// Names come out in the map's own order, joined by ", ", and an empty registry gives an empty
// string.
std::string ComponentRegistry::TypeList() const {
    std::string out;
    for (const auto& [name, factory] : factories) {
        if (!out.empty()) out += ", ";
        out += name;
    }
    return out;
}

} // namespace Engine
