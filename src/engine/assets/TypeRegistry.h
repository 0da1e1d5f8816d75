#pragma once
// Types by name: a data file's "type" picks the factory that makes the object it describes. Types are
// registered explicitly at start-up (a static library would drop self-registering objects):
//     components.Register<Damageable>();
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

namespace Engine {

template <typename Base>
class TypeRegistry {
public:
    using Factory = std::unique_ptr<Base> (*)();

    // `kind` names what is registered in messages ("asset", "component").
    explicit TypeRegistry(const char* kind) : kind(kind) {}

    template <typename T>
    void Register() {
        Register(T::StaticTypeName(), []() -> std::unique_ptr<Base> { return std::make_unique<T>(); });
    }
    // A null factory or a name registered twice is a programming error and throws std::logic_error.
    void Register(std::string_view typeName, Factory factory) {
        if (!factory)
            throw std::logic_error(std::string("null ") + kind + " factory for " + std::string(typeName));
        if (!factories.emplace(std::string(typeName), factory).second)
            throw std::logic_error(std::string(kind) + " type registered twice: " + std::string(typeName));
    }

    bool Contains(std::string_view typeName) const { return factories.find(typeName) != factories.end(); }
    // Null for an unknown type name.
    std::unique_ptr<Base> Create(std::string_view typeName) const {
        auto it = factories.find(typeName);
        return it == factories.end() ? nullptr : it->second();
    }
    // "CoreDef, LevelDef, ..." for messages.
    std::string TypeList() const {
        std::string out;
        for (const auto& entry : factories) {
            if (!out.empty()) out += ", ";
            out += entry.first;
        }
        return out;
    }

private:
    const char* kind;
    std::map<std::string, Factory, std::less<>> factories;
};

} // namespace Engine
