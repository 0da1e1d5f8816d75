#pragma once
// Character-wide tuning of a run: the default character template, speeds and aiming of the arms, the
// protection after each item, and the experience curve.
#include "engine/assets/Asset.h"
#include "engine/scene/Fields.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Engine {
class ObjectTemplate;
}

namespace Wavecity {

class PlayerDef : public Engine::Asset {
public:
    WAVECITY_ASSET(PlayerDef)

    // A character template; the run instantiates the chosen skin's template instead.
    Engine::TemplateRef prefab;
    // Item slots on the level-up panel.
    int32_t itemNumberDisplayedDuringLevelUp = 3;
    // Top speed in world units per second; also the divisor of the animation speeds.
    float maxMoveSpeed = 6;
    float maxAimRadius = 10;
    // Seconds of protection after each item gain.
    float postItemProtectDuration = 0.5f;
    float armStopAimDelay = 0.5f;
    float armAimMoveSpeed = 10;
    float armAimRotationSpeed = 720;
    // Experience needed to leave each level, by level index.
    std::vector<int32_t> levelUpXpArray;
    // Authoring text: one integer per line (see CopyLevelsFromArea).
    std::string xpLevelPastValue;
    // Growth factor of the requirement past the end of the table.
    float levelUpPostMult = 1.2f;

    // The requirement of a level index: the table's entry, or past its end the last entry x
    // levelUpPostMult ^ (levelIdx - length + 1) in double precision, rounded to nearest (halves to
    // even). A requirement beyond the 32-bit range reads as the largest 32-bit count.
    int32_t GetlevelMaxXp(int32_t levelIdx) const;
    // The sum of the requirements of levels 0..levelIdx.
    int64_t GetCumulativeMaxXp(int32_t levelIdx) const;
    // Authoring action: parses xpLevelPastValue (one integer per line, empty lines skipped) into
    // levelUpXpArray; at the first bad line logs "Failed to parse text. Try again (one number per
    // line)" and keeps the old table. Returns whether the table was replaced.
    bool CopyLevelsFromArea();
    // Authoring listings of levels 0..99: "Lvl {0} => xpMax = {1}", per level and cumulative.
    void LogLevels() const;
    void LogCumulativeLevels() const;

    void VisitFields(Engine::FieldVisitor& v) override;
    // The table has an entry; the character template passes the "player" template check (the
    // character's folder sets it: see TemplateChecks).
    void Validate(Engine::FieldValidation& v) const override;
};

} // namespace Wavecity
