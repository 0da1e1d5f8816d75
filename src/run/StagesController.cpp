/*
 * Counts kills against the current stage's target and steps through a private copy of the stage
 * list, raising events as stages start and complete. Setup must run first, since CurrentStage
 * points into that copy.
 */
#include "run/StagesController.h"

#include "engine/core/Log.h"

namespace Wavecity {

void StagesController::Setup(const std::vector<StageDef>& stagesList) {
    // Starting from -1 lets NextStage land on index 0; with an empty list it logs an error and
    // CurrentStage stays null.
    CurrentStageIdx = -1;
    CurrentAiKilled = 0;
    StagesList = stagesList;
    CurrentStage = nullptr;
    NextStage();
}

void StagesController::NextStage() {
    if (IsLastStage()) {
        Engine::Log::Error("Trying to go to next stage on the last stage");
        return;
    }
    CurrentStageCompleted = false;
    CurrentStageIdx += 1;
    CurrentStage = &StagesList[size_t(CurrentStageIdx)];
    CurrentAiKilled = 0;
    onStartStage.Raise();
}

void StagesController::OnAiKilled() {
    CurrentAiKilled += 1;
    // The completed flag keeps further kills from raising the event again.
    if (!CurrentStage || CurrentStageCompleted || CurrentAiKilled < CurrentStage->aiKillCount) return;
    CurrentStageCompleted = true;
    if (IsLastStage()) return;
    onCompleteStage.Raise();
}

void StagesController::DebugCompleteStage() {
    if (!CurrentStage) return;
    if (!IsLastStage()) {
        // OnAiKilled adds the missing kill: with aiKillCount 10 the count goes to 9, then 10, and
        // the stage completes.
        CurrentAiKilled = CurrentStage->aiKillCount - 1;
        OnAiKilled();
    } else {
        // With aiKillCount 10 this leaves 8, so two real kills are still needed.
        CurrentAiKilled = CurrentStage->aiKillCount - 2;
    }
}

} // namespace Wavecity
