#pragma once
// Component types by name: the "type" of a component in a template picks the factory. Types are
// registered explicitly at start-up (a static library would drop self-registering objects):
//     components.Register<Damageable>();
#include "engine/scene/Component.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace Engine {

class ComponentRegistry {
public:
    using Factory = std::unique_ptr<Component> (*)();

    template <typename T>
    void Register() {
        Register(T::StaticTypeName(), []() -> std::unique_ptr<Component> { return std::make_unique<T>(); });
    }
    // Registering a name twice is a programming error and throws std::logic_error.
    void Register(std::string_view typeName, Factory factory);

    bool Contains(std::string_view typeName) const;
    // Null for an unknown type name.
    std::unique_ptr<Component> Create(std::string_view typeName) const;
    // "AI, Body, Damageable, ..." for messages.
    std::string TypeList() const;

private:
    std::map<std::string, Factory, std::less<>> factories;
};

} // namespace Engine
