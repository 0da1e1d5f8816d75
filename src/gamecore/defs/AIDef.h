#pragma once
// The look of an enemy family by health: how big and which colour an enemy is between 1 HP and
// `aiVisualMaxHp`.
#include "engine/assets/Asset.h"
#include "engine/math/Gradient.h"

#include <string>

namespace Wavecity {

class AIDef : public Engine::Asset {
public:
    WAVECITY_ASSET(AIDef)

    // Health at which an enemy looks biggest.
    float aiVisualMaxHp = 10;
    float aiVisualMaxScale = 1;
    float aiVisualMinScale = 1;
    // Colour over the health ratio 0..1.
    Engine::Gradient aiColorGradient;
    // Name of the shared material whose tinted copies colour enemies.
    std::string aiMat = "enemy";

    void VisitFields(Engine::FieldVisitor& v) override {
        v.Field("aiVisualMaxHp", aiVisualMaxHp);
        v.Field("aiVisualMaxScale", aiVisualMaxScale);
        v.Field("aiVisualMinScale", aiVisualMinScale);
        v.Field("aiColorGradient", aiColorGradient);
        v.Field("aiMat", aiMat);
    }
    // The health look divides by the maximum health.
    void Validate(Engine::FieldValidation& v) const override {
        if (!(aiVisualMaxHp > 0)) v.Fail("aiVisualMaxHp", "must be above 0");
    }
};

} // namespace Wavecity
