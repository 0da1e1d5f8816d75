/*
 * Maps each asset type name to one factory, which Create calls to make a new instance.
 */
#include "engine/assets/AssetRegistry.h"

#include <stdexcept>

namespace Engine {

// A null factory or a name already taken throws std::logic_error; in the second case the first
// factory stays in place.
void AssetRegistry::Register(std::string_view typeName, Factory factory) {
    if (!factory) throw std::logic_error("AssetRegistry: null factory for " + std::string(typeName));
    if (!factories.emplace(std::string(typeName), factory).second)
        throw std::logic_error("AssetRegistry: asset type registered twice: " + std::string(typeName));
}

bool AssetRegistry::Contains(std::string_view typeName) const {
    return factories.find(typeName) != factories.end();
}

// An unknown name gives null instead of an exception, so the caller must check the result.
std::unique_ptr<Asset> AssetRegistry::Create(std::string_view typeName) const {
    auto it = factories.find(typeName);
    return it == factories.end() ? nullptr : it->second();
}

std::string AssetRegistry::TypeList() const {
    std::string out;
    for (const auto& [name, factory] : factories) {
        if (!out.empty()) out += ", ";
        out += name;
    }
    return out;
}

} // namespace Engine
