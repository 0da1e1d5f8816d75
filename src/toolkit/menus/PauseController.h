#pragma once
// Pauses a started game when the application goes to the background, and on return resumes it,
// at once or after a countdown of real seconds, when `autoResume`.
#include "engine/core/Event.h"
#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"

#include <cstdint>

namespace Toolkit {

class PauseController : public Engine::Component {
    WAVECITY_COMPONENT(PauseController)
public:
    bool pauseInEditor = false; // kept for authored data; this build has no editor
    int32_t resumingCountdown = 0;
    bool autoResume = true;
    Engine::Event<> onGamePaused, onGameResuming, onGameResumed;
    float resumingTime = 0; // real time when the countdown started

    bool Started() const { return started; }
    bool Paused() const { return paused; }
    bool Resuming() const { return resuming; }
    float ResumingRemainingTime() const;

    void StartGame();
    void StopGame();
    void Pause();
    void Resume();
    // The application went to the background (true) or came back (false).
    void OnApplicationPause(bool pausedNow);

    void VisitFields(Engine::FieldVisitor& v) override;

protected:
    void Update() override;

private:
    bool started = false, paused = false, resuming = false;
};

} // namespace Toolkit
