#pragma once
// How a weapon chooses where to point: the aim types and the aiming record carried by each weapon.
#include "engine/scene/Fields.h"

#include <cstdint>

namespace Wavecity {

enum class AimType : int32_t {
    AIM_AUTO_NEAR = 0,
    AIM_FORWARD_MOVE = 1,
    AIM_FORWARD_CHAR = 2,
    AIM_CONSTANT = 3,
    AIM_AUTO_RANDOM_AI = 4,
    AIM_RANDOM = 100,
};
WAVECITY_ENUM_NAMES(AimType, AIM_AUTO_NEAR, AIM_FORWARD_MOVE, AIM_FORWARD_CHAR, AIM_CONSTANT,
                    AIM_AUTO_RANDOM_AI, AIM_RANDOM)

struct AimDef {
    // Degrees per second; negative turns at once.
    float aimMaxSpeed = -1;
    AimType type = AimType::AIM_AUTO_NEAR;
    // Degrees about the vertical axis added to the forward-move, forward and constant aims.
    float constantAngleAdd = 0;
    // Distance range of the aimed point when no enemy is aimed at.
    float rndMinDist = 10;
    float rndMaxDist = 10;
    // On target only once the turn is complete.
    bool perfectTarget = false;
    // Search radius of the enemy aims.
    float aimAutoRadius = 10;
    // Sweep to and fro while a target is held: amplitude in degrees, angular frequency in radians/s.
    bool aimSpread = false;
    float aimSpreadAngle = 0;
    float aimSpreadSpeed = 0;

    void VisitFields(Engine::FieldVisitor& v) {
        v.Field("aimMaxSpeed", aimMaxSpeed);
        v.Field("type", type);
        v.Field("constantAngleAdd", constantAngleAdd);
        v.Field("rndMinDist", rndMinDist);
        v.Field("rndMaxDist", rndMaxDist);
        v.Field("perfectTarget", perfectTarget);
        v.Field("aimAutoRadius", aimAutoRadius);
        v.Field("aimSpread", aimSpread);
        v.Field("aimSpreadAngle", aimSpreadAngle);
        v.Field("aimSpreadSpeed", aimSpreadSpeed);
    }
};

} // namespace Wavecity
