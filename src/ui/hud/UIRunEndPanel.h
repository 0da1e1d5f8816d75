#pragma once
// The end of a run until the meta game's screens exist: victory or game over, the score, and two
// ways on: the same level again or the next one. At game over, while a rewarded video is available,
// a revive is offered first, for the core definition's `maxRespawnDuration` seconds of real time; the
// game stays frozen meanwhile, and runs again behind the panel once the offer is gone.
#include "engine/core/Event.h"
#include "engine/scene/Fields.h"
#include "toolkit/menus/UIMenuBase.h"

#include <cstdint>
#include <functional>

namespace Engine {
class ButtonWidget;
class ImageWidget;
class TextWidget;
class Widget;
} // namespace Engine

namespace Wavecity {

class CoreController;

class UIRunEndPanel : public Toolkit::UIMenuBase {
    WAVECITY_COMPONENT(UIRunEndPanel)
public:
    Engine::ComponentHandle<CoreController> core;
    // How long the revive is offered when the core definition gives nothing (real seconds).
    float defaultRespawnDuration = 3;
    // ---- state
    bool victory = false;
    bool respawnShown = false;
    bool retryShown = false;
    // A revive video is on screen.
    bool respawnRequested = false;
    // Unscaled time of the show, and the offer's length.
    float showTime = 0;
    float duration = 0;
    // Revive time left as a fraction (the gauge).
    float respawnRatio = 0;

    // What the buttons ask for; the flow controller answers.
    std::function<void()> onPlayAgain;
    std::function<void()> onNextLevel;
    // Raised when the revive offer is gone without a revive (timed out, or none could be offered).
    Engine::Event<> onRespawnDeclined;

    void ShowVictory();
    void ShowGameOver();
    void Hide() override;
    // The revive button: a rewarded video, then the run's revive.
    void Respawn();
    void PlayAgain();
    void NextLevel();
    // The run is over for good: a victory, or a game over whose revive offer is gone.
    bool IsFinal() const { return IsShowing() && (victory || !respawnShown); }
    bool IsShowing() const;

    void BindWidgets(Engine::Widget& parent);
    Engine::ButtonWidget* RespawnButton() const { return respawnButton; }
    Engine::ButtonWidget* PlayAgainButton() const { return playAgainButton; }
    Engine::ButtonWidget* NextLevelButton() const { return nextButton; }

    void VisitFields(Engine::FieldVisitor& v) override;

protected:
    void Update() override;

private:
    void ShowPanel();
    void ShowRetry();
    void RefreshWidgets();
    void Unblock();
    bool blocking = false;
    Engine::Widget* respawnCont = nullptr;
    Engine::Widget* retryCont = nullptr;
    Engine::TextWidget* titleText = nullptr;
    Engine::TextWidget* scoreText = nullptr;
    Engine::TextWidget* nextLabel = nullptr;
    Engine::ImageWidget* respawnGauge = nullptr;
    Engine::ButtonWidget* respawnButton = nullptr;
    Engine::ButtonWidget* playAgainButton = nullptr;
    Engine::ButtonWidget* nextButton = nullptr;
};

} // namespace Wavecity
