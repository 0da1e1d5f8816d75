#pragma once
// The local leaderboard's tuning: where a new player starts, and how many places a run gains. The
// gain grows with the run's kills and shrinks as the player nears the top; closer to the top than
// `minSlowRank`, every run gains exactly `minGainRank` places.
#include "engine/assets/Asset.h"
#include "engine/scene/Fields.h"

#include <cstdint>

namespace Wavecity {

struct LeaderBoardDef : Engine::Asset {
    WAVECITY_ASSET(LeaderBoardDef)

    int32_t maxRank = 1000;
    int32_t minSlowRank = 100;
    int32_t minGainRank = 1;
    int32_t maxGainRank = 50;
    float maxGainScore = 100;

    void VisitFields(Engine::FieldVisitor& v) override {
        v.Field("maxRank", maxRank);
        v.Field("minSlowRank", minSlowRank);
        v.Field("minGainRank", minGainRank);
        v.Field("maxGainRank", maxGainRank);
        v.Field("maxGainScore", maxGainScore);
    }
    void Validate(Engine::FieldValidation& v) const override {
        if (maxRank < 1) v.Fail("maxRank", "the starting rank is at least 1");
        if (minSlowRank < 1 || minSlowRank > maxRank)
            v.Fail("minSlowRank", "the slow ranks lie between 1 and maxRank");
        if (minGainRank < 0) v.Fail("minGainRank", "a run never loses places");
        if (maxGainRank < minGainRank) v.Fail("maxGainRank", "the largest gain is at least minGainRank");
        if (!(maxGainScore > 0)) v.Fail("maxGainScore", "the kills of a full gain are above 0");
    }
};

} // namespace Wavecity
