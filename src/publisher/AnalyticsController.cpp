/*
 * Turns the events of a run into reports and design events, reaching both analytics services
 * through MetaServices, which is looked up anew for each event; without it nothing is sent.
 * Starting a run stores the level index and the start time, and later events take their level tag
 * and duration from these, so the start has to come first. Level-ups count only between a run's
 * start and its end, while item events are sent at any time.
 */
#include "publisher/AnalyticsController.h"

#include "engine/scene/Time.h"
#include "publisher/MetaServices.h"

#include <string>

namespace Wavecity {

IAnalyticsKit* AnalyticsController::Analytics() const {
    MetaServices* services = MetaServices::Instance();
    return services ? services->Analytics() : nullptr;
}

void AnalyticsController::Start() {
    // MetaServices reports the build version to the analytics service as soon as it finds it.
    Analytics();
}

std::string AnalyticsController::LevelTag() const {
    return "level_" + std::to_string(levelIndex + 1);
}

std::string AnalyticsController::SubTag(int32_t characterLevelIndex) {
    return "sub_" + std::to_string(characterLevelIndex + 1);
}

void AnalyticsController::OnRunStarted(int32_t index) {
    levelIndex = index;
    runStartTime = GetTime().Now();
    following = true;
    if (MetaServices* services = MetaServices::Instance()) services->OnGameStarted(index + 1);
}

void AnalyticsController::OnCharacterLevelUp(int32_t characterLevelIndex) {
    if (!following) return;
    IAnalyticsKit* a = Analytics();
    if (!a) return;
    const std::string sub = SubTag(characterLevelIndex);
    // Level index 2 and character level index 0 give "start_level_3_sub_1" and then "start_sub_1",
    // which counts across all levels.
    a->DesignEvent("start_" + LevelTag() + "_" + sub);
    a->DesignEvent("start_" + sub);
}

void AnalyticsController::OnItemShown(std::string_view itemAssetName) {
    if (IAnalyticsKit* a = Analytics()) a->DesignEvent("levelup_show_" + std::string(itemAssetName));
}

void AnalyticsController::OnItemTaken(std::string_view itemAssetName) {
    if (IAnalyticsKit* a = Analytics()) a->DesignEvent("levelup_take_" + std::string(itemAssetName));
}

void AnalyticsController::OnRunWon(int32_t kills, int32_t characterLevelIndex) {
    OnRunEnded(true, kills, characterLevelIndex);
}

void AnalyticsController::OnRunLost(int32_t kills, int32_t characterLevelIndex) {
    OnRunEnded(false, kills, characterLevelIndex);
}

void AnalyticsController::OnRunEnded(bool won, int32_t kills, int32_t characterLevelIndex) {
    // Level-ups that arrive after this are dropped. The level index stays, so the tag below still
    // names the run that ended.
    following = false;
    const std::string level = LevelTag();
    // MetaServices sends the kit's report and the progression event (complete or fail, with the kills).
    if (MetaServices* services = MetaServices::Instance()) services->OnGameFinished(won, float(kills), level);
    IAnalyticsKit* a = Analytics();
    if (!a) return;
    const std::string prefix = won ? "win_" : "fail_";
    const std::string sub = SubTag(characterLevelIndex);
    a->DesignEvent(prefix + level + "_" + sub);
    a->DesignEvent(prefix + sub);
    // Carries the time since OnRunStarted as its value, for example under "win_time_level_3".
    a->DesignEvent(prefix + "time_" + level, float(GetTime().Now() - runStartTime));
}

} // namespace Wavecity
