#pragma once
// A timed effect the character picks up during a run: faster movement, more damage, better loot,
// invincibility, invisibility to enemies or enraged pets.
#include "engine/assets/Asset.h"
#include "engine/scene/Fields.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace Wavecity {

enum class BuffType : int32_t {
    BUFF_PLAYER_SPEED = 0,
    BUFF_DAMAGES = 1,
    BUFF_LOOT_CHANCES = 2,
    BUFF_INVINCIBLE = 3,
    BUFF_INVISIBLE = 4,
    BUFF_PET_RAGE = 5,
};
WAVECITY_ENUM_NAMES(BuffType, BUFF_PLAYER_SPEED, BUFF_DAMAGES, BUFF_LOOT_CHANCES, BUFF_INVINCIBLE,
                    BUFF_INVISIBLE, BUFF_PET_RAGE)

class BuffDef : public Engine::Asset {
public:
    WAVECITY_ASSET(BuffDef)

    // Player level after which the meta game unlocks the buff.
    int64_t unlockAfterLevel = 0;
    // Running time of one pickup, seconds.
    float duration = 10;
    // Authored as "buffType" ("type" names the definition in data).
    BuffType type = BuffType::BUFF_PLAYER_SPEED;
    // Strength: a multiplier for speed, damage, loot and rage.
    float value = 1;
    // The pickup (a BuffPickup) that carries this buff.
    Engine::TemplateRef pickupPrefab;
    // Weight in the run's buff loot pool.
    int32_t lootRandomWeight = 1;

    int64_t GetUnlockLevel() const { return unlockAfterLevel; }
    // The asset's own name: the last segment of its id ("buffs/Speed" -> "Speed").
    std::string AssetName() const;
    // Localizes "buff_" + the asset name, lower-cased.
    std::string GetLocalizedName() const;
    static std::string GetLocalizedName(std::string_view name);
    // The localization key of a buff name: "buff_" + the name in lower case (ASCII).
    static std::string LocalizationKey(std::string_view name);

    void VisitFields(Engine::FieldVisitor& v) override;
};

} // namespace Wavecity
