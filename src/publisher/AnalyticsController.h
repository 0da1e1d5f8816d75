#pragma once
// Turns the moments of a run into analytics: game-started and game-finished reports for the
// publisher's kit, progression and design events for the second analytics service. The run's owner
// calls the entry points below from its events (run started, won, lost; the character's level-ups;
// the level-up panel's offers and choices).
//
// With L = the run's level index + 1 and P = the character's level index + 1, T = "level_" + L and
// S = "sub_" + P: a run reports L when it starts and T when it ends.
#include "engine/scene/Component.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace Wavecity {

class IAnalyticsKit;

class AnalyticsController : public Engine::Component {
    WAVECITY_COMPONENT(AnalyticsController)
public:
    void OnRunStarted(int32_t levelIndex);
    void OnCharacterLevelUp(int32_t characterLevelIndex);
    void OnItemShown(std::string_view itemAssetName);
    void OnItemTaken(std::string_view itemAssetName);
    void OnRunWon(int32_t kills, int32_t characterLevelIndex);
    void OnRunLost(int32_t kills, int32_t characterLevelIndex);

    // Whether the character's level-ups are followed (from a run's start to its end).
    bool FollowingLevelUps() const { return following; }

protected:
    void Start() override;

private:
    void OnRunEnded(bool won, int32_t kills, int32_t characterLevelIndex);
    std::string LevelTag() const;
    static std::string SubTag(int32_t characterLevelIndex);
    IAnalyticsKit* Analytics() const;

    int32_t levelIndex = 0;
    double runStartTime = 0;
    bool following = false;
};

} // namespace Wavecity
