#pragma once
// The special attack's button: a round gauge fills with the charge, and once it is full a tap (or
// Space, Enter, the gamepad's A, read by the character's own input) releases the wave.
#include "engine/scene/Handle.h"

namespace Engine {
class ButtonWidget;
class ImageWidget;
class TextWidget;
class Widget;
class WidgetBindings;
} // namespace Engine

namespace Wavecity {

class Player;
class SpecialAttackHandler;

class UISpecialAttackButton {
public:
    Engine::ButtonWidget* button = nullptr;
    Engine::ImageWidget* gauge = nullptr;
    Engine::TextWidget* label = nullptr;
    Engine::Widget* readyGlow = nullptr;
    Engine::ComponentHandle<SpecialAttackHandler> handler;
    // The charge shown (0..1) and whether the attack may be released.
    float shownRatio = 0;
    bool ready = false;

    // Takes the button's pieces from a built layout ("specialAttack" and its "specialAttackReady",
    // "specialAttackGauge", "specialAttackLabel") and hooks its click.
    void Bind(const Engine::WidgetBindings& bound);
    void Setup(Player* player);
    void Update();
    // What a tap does: releases the charged attack while the run is being played.
    bool Release();
};

} // namespace Wavecity
