#pragma once
// The stage counter of a run: which stage is played and how many kills it has counted. Completing a
// stage other than the last raises onCompleteStage; the last one only sets CurrentStageCompleted, and
// the run controller calls the final boss from there.
#include "engine/core/Event.h"
#include "gamecore/CoreBehaviour.h"
#include "gamecore/defs/LevelDef.h"

#include <cstdint>
#include <vector>

namespace Wavecity {

class StagesController : public CoreBehaviour {
    WAVECITY_COMPONENT(StagesController)
public:
    std::vector<StageDef> StagesList;
    // Null before the first stage.
    const StageDef* CurrentStage = nullptr;
    int32_t CurrentStageIdx = -1;
    int32_t CurrentAiKilled = 0;
    bool CurrentStageCompleted = false;

    Engine::Event<> onStartStage;
    Engine::Event<> onCompleteStage;

    // At every warm-up: forgets the previous level and starts its first stage.
    void Setup(const std::vector<StageDef>& stagesList);
    void NextStage();
    void OnAiKilled();
    bool IsLastStage() const { return CurrentStageIdx >= int32_t(StagesList.size()) - 1; }
    // Test hook: brings the stage to one kill from completion (two on the last stage).
    void DebugCompleteStage();
};

} // namespace Wavecity
