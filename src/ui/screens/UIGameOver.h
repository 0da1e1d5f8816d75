#pragma once
// The game-over screen: the score, the level, the run's end figures, and, while a rewarded video is
// available, a revive offered for the core definition's `maxRespawnDuration` seconds of real time
// (the game frozen meanwhile; the countdown waits while a video plays). Watched, the run goes on;
// when the offer runs out the retry controls show and the game runs again behind the screen. Back
// to the menu asks for an interstitial first.
#include "engine/core/Event.h"
#include "engine/ui/AnimatedCounter.h"
#include "ui/screens/UIEndLevelStats.h"
#include "ui/screens/UIMenu.h"

namespace Wavecity {

class UIGameOver : public UIMenu {
    WAVECITY_COMPONENT(UIGameOver)
public:
    UIEndLevelStats endStats;
    // The offer's length when the core definition gives none (real seconds).
    float defaultRespawnDuration = 3;

    // ---- state
    bool respawnShown = false;
    bool respawnRequested = false;
    float showTime = 0;
    float duration = 0;
    // Revive time left as a fraction (the gauge).
    float respawnRatio = 0;
    Engine::AnimatedCounter scoreCounter;

    // The revive offer is gone without a revive (none could be made, it ran out, or the player left).
    Engine::Event<> onRespawnDeclined;

    void Show() override;
    void Hide() override;
    void Respawn();
    void BackToMenu();
    // The run is over for good: no revive on offer.
    bool IsFinal() const { return IsShowing() && !respawnShown; }

    Engine::ButtonWidget* FirstFocus() const override;
    std::span<const std::string_view> RequiredBindings() const override;
    void VisitFields(Engine::FieldVisitor& v) override;

protected:
    void OnBound() override;
    void Update() override;

private:
    void ShowRetry();
    void Decline();
    bool leaving = false;
};

} // namespace Wavecity
