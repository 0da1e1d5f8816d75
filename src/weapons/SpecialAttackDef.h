#pragma once
// A special attack: how it charges (per second and per kill, up to a maximum) and the wave it releases
// (its radius range, growth, effect, aim circle, the layer it sweeps and what it does to each body it
// reaches and at its end).
#include "engine/assets/Asset.h"
#include "engine/scene/Fields.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Wavecity {

enum class SpecialAttackActionType : int32_t {
    SA_HIT_DAMAGES = 0,
    SA_HIT_FREEZE = 1,
    SA_HIT_SPAWN = 2,
    SA_HIT_PUSH_BACK = 3,
    SA_HIT_STUN = 4,
    SA_HIT_SLOW_DOWN = 5,
    SA_END_SPAWN = 6,
    SA_HIT_GAME_REWARD = 7,
};
WAVECITY_ENUM_NAMES(SpecialAttackActionType, SA_HIT_DAMAGES, SA_HIT_FREEZE, SA_HIT_SPAWN, SA_HIT_PUSH_BACK,
                    SA_HIT_STUN, SA_HIT_SLOW_DOWN, SA_END_SPAWN, SA_HIT_GAME_REWARD)

struct SpecialAttackAction {
    SpecialAttackActionType type = SpecialAttackActionType::SA_HIT_DAMAGES;
    float value = 0;
    float value2 = 0;
    Engine::TemplateRef gameObject;
    // Applies only while the wave's radius ratio is at most this.
    float maxRadiusRatio = 1;

    // The editor's names of the two numbers of this type; empty when the type has none.
    std::string_view Value1Name() const;
    bool HasValue1() const { return !Value1Name().empty(); }
    std::string_view Value2Name() const;
    bool HasValue2() const { return !Value2Name().empty(); }
    bool HasObject() const;

    void VisitFields(Engine::FieldVisitor& v) {
        v.Field("type", type);
        v.Field("value", value);
        v.Field("value2", value2);
        v.Field("gameObject", gameObject);
        v.Field("maxRadiusRatio", maxRadiusRatio);
    }
};

class SpecialAttackDef : public Engine::Asset {
public:
    WAVECITY_ASSET(SpecialAttackDef)

    // ---- owning it
    int64_t purchaseCost = 0;
    bool unlocked = false;
    std::string thumbnail;

    // ---- charge
    float pointsMax = 100;
    // Points per point of the killed enemy's maximum HP.
    float pointsPerKillHp = 1;
    float pointsPerSec = 2;

    // ---- wave
    // Wave radius at charge 0 and 1.
    float minRadius = 3;
    float maxRadius = 12;
    // Growth speed scaled by the final radius over fxBaseRadius: every wave lasts fxBaseRadius /
    // growSpeed seconds (half a second by default).
    float growSpeed = 24;
    // Played at the release, its particles scaled by the final radius over fxBaseRadius.
    Engine::TemplateRef fx;
    // The radius at which the effect has its authored size.
    float fxBaseRadius = 12;
    // The aim circle template (a unit circle scaled to the radius).
    Engine::TemplateRef wavePrefab;
    // The one layer the wave sweeps.
    std::string collisionLayer = "Enemy";
    std::vector<SpecialAttackAction> hitActions;
    std::vector<SpecialAttackAction> endActions;

    int64_t GetPurchaseCost() const { return purchaseCost; }
    // R(c) = minRadius + clamp(c, 0, 1) x (maxRadius - minRadius).
    float RadiusAt(float chargeRatio) const;
    std::string AssetName() const;
    // Localizes "special_attack_" + the name, lower-cased.
    std::string GetLocalizedName() const;
    static std::string GetLocalizedName(std::string_view attackId);

    void VisitFields(Engine::FieldVisitor& v) override;
    void Validate(Engine::FieldValidation& v) const override;
};

} // namespace Wavecity
