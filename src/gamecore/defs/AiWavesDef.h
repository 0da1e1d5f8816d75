#pragma once
// The waves of one stage: each opens with a first burst, then repeats a continuous burst at a fixed
// interval until its duration is over. A burst names enemy families through race groups, which the
// spawner resolves to the race drawn for the level.
#include "engine/assets/Asset.h"
#include "engine/scene/Fields.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Wavecity {

struct AIRaceBurstDef {
    // Race group whose drawn race is spawned.
    std::string raceGroupId;
    // Number of enemies, drawn with both ends included.
    int32_t countMin = 0;
    int32_t countMax = 0;
    // Difficulty tier of the enemy template to use.
    int32_t difficulty = 0;

    void VisitFields(Engine::FieldVisitor& v) {
        v.Field("raceGroupId", raceGroupId, Engine::FieldRule::Names("race group"));
        v.Field("countMin", countMin, Engine::FieldRule::Range(0, 1000));
        v.Field("countMax", countMax, Engine::FieldRule::Range(0, 1000));
        v.Field("difficulty", difficulty, Engine::FieldRule::AtLeast(0));
    }
    // A draw between a larger minimum and a smaller maximum has no answer.
    void Validate(Engine::FieldValidation& v) const {
        if (countMin > countMax) v.Fail("countMin", "is above countMax");
    }
};

struct AIBurstDef {
    std::vector<AIRaceBurstDef> races;
    // Above 0: enemies of this burst appear at this distance from the character; otherwise at the
    // normal spawn distance.
    float overrideRadius = -1;

    void VisitFields(Engine::FieldVisitor& v) {
        v.Field("races", races);
        v.Field("overrideRadius", overrideRadius);
    }
};

struct SpawningWave {
    // Seconds of spawner time before the next wave starts.
    float duration = 1;
    AIBurstDef firstBurst;
    AIBurstDef continuousBurst;
    // Seconds between continuous bursts. 0 would spawn a burst every frame; the loader refuses it.
    float continuousBurstDelay = 2;
    // Carried by the record; the wave order does not use it.
    int32_t repeatCount = 1;

    void VisitFields(Engine::FieldVisitor& v) {
        v.Field("duration", duration);
        v.Field("firstBurst", firstBurst);
        v.Field("continuousBurst", continuousBurst);
        v.Field("continuousBurstDelay", continuousBurstDelay);
        v.Field("repeatCount", repeatCount);
    }
    void Validate(Engine::FieldValidation& v) const;
};

class AiWavesDef : public Engine::Asset {
public:
    WAVECITY_ASSET(AiWavesDef)

    // The stage's waves in order; the last one repeats for as long as the stage lasts.
    std::vector<SpawningWave> waves;

    void VisitFields(Engine::FieldVisitor& v) override { v.Field("waves", waves); }
    void Validate(Engine::FieldValidation& v) const override;
};

} // namespace Wavecity
