#pragma once
// What every definition the player can own and choose between runs offers: a price in coins, an
// unlocked-from-the-start switch, a thumbnail, and its asset id, whose last segment names it in the
// save file. Weapons, skins, pets and special attacks each keep these fields on their own definition.
#include "engine/assets/Asset.h"

#include <concepts>
#include <cstdint>
#include <string>

namespace Wavecity {

template <typename Def>
concept CustomizableDef = std::derived_from<Def, Engine::Asset> && requires(const Def& def) {
    { def.GetPurchaseCost() } -> std::convertible_to<int64_t>;
    { def.unlocked } -> std::convertible_to<bool>;
    { def.thumbnail } -> std::convertible_to<std::string>;
};

// The definition's name: the last segment of its asset id ("weapons/lance" -> "lance").
inline std::string DefName(const Engine::Asset& def) {
    const std::string& id = def.Id();
    const size_t slash = id.find_last_of('/');
    return slash == std::string::npos ? id : id.substr(slash + 1);
}

} // namespace Wavecity
