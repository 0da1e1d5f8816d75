#pragma once
// Definition asset types by name: the "type" of a file under data/defs/ picks the factory. Types are
// registered explicitly at start-up (a static library would drop self-registering objects).
#include "engine/assets/Asset.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace Engine {

class AssetRegistry {
public:
    using Factory = std::unique_ptr<Asset> (*)();

    template <typename T>
    void Register() {
        Register(T::StaticTypeName(), []() -> std::unique_ptr<Asset> { return std::make_unique<T>(); });
    }
    // Registering a name twice is a programming error and throws std::logic_error.
    void Register(std::string_view typeName, Factory factory);

    bool Contains(std::string_view typeName) const;
    // Null for an unknown type name.
    std::unique_ptr<Asset> Create(std::string_view typeName) const;
    // "CoreDef, LevelDef, ..." for messages.
    std::string TypeList() const;

private:
    std::map<std::string, Factory, std::less<>> factories;
};

} // namespace Engine
