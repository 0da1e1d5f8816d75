/*
 * Keeps the started, paused and resuming flags and raises an event at each step. `paused` stays
 * true through the countdown, until Update ends it; times are unscaled, so the countdown does not
 * depend on game time scale.
 */
#include "toolkit/menus/PauseController.h"

#include <algorithm>

namespace Toolkit {

void PauseController::VisitFields(Engine::FieldVisitor& v) {
    v.Field("pauseInEditor", pauseInEditor);
    v.Field("resumingCountdown", resumingCountdown);
    v.Field("autoResume", autoResume);
}

void PauseController::StartGame() {
    started = true;
    paused = resuming = false;
}

void PauseController::StopGame() {
    started = false;
    paused = resuming = false;
}

void PauseController::Pause() {
    if (!started || paused) return;
    paused = true;
    resuming = false;
    onGamePaused.Raise();
}

void PauseController::Resume() {
    if (!started || !paused) return;
    if (resumingCountdown <= 0) {
        // The flags change before the event, so listeners already see a running game.
        paused = resuming = false;
        onGameResumed.Raise();
        return;
    }
    resuming = true;
    resumingTime = float(GetTime().UnscaledNow());
    onGameResuming.Raise();
}

float PauseController::ResumingRemainingTime() const {
    if (!resuming) return 0;
    // With a countdown of 3 and 1.2 seconds gone this gives 1.8; it stops at 0.
    return std::max(0.0f, float(resumingCountdown) - float(GetTime().UnscaledNow() - double(resumingTime)));
}

void PauseController::OnApplicationPause(bool pausedNow) {
    if (pausedNow) {
        // A countdown already running is left alone on return rather than started again.
        if (started && !paused) Pause();
    } else if (started && paused && autoResume && !resuming) {
        Resume();
    }
}

void PauseController::Update() {
    if (resuming && GetTime().UnscaledNow() - double(resumingTime) >= resumingCountdown) {
        paused = resuming = false;
        onGameResumed.Raise();
    }
}

} // namespace Toolkit
