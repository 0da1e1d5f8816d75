#pragma once
// The final boss's health across the top of the screen, with its name: shown from its spawn until it
// dies or goes, the fill following its health.
#include "engine/scene/Handle.h"

#include <string>

namespace Engine {
class ImageWidget;
class TextWidget;
class Widget;
} // namespace Engine

namespace Wavecity {

class AI;

class UIBossBar {
public:
    // The bar's widgets (not owned): the group shown and hidden, the fill cut by the health, the name.
    Engine::Widget* root = nullptr;
    Engine::ImageWidget* fill = nullptr;
    Engine::TextWidget* name = nullptr;
    // The name's localization key is this prefix followed by the boss's race.
    std::string nameKeyPrefix = "hud_boss_name_";

    void SetBoss(AI* boss);
    // Follows the boss's health; hides the bar once it is gone.
    void Update();
    bool IsShowing() const { return showing; }
    float Fill() const { return shownFill; }
    const std::string& NameText() const { return nameText; }

private:
    Engine::ComponentHandle<AI> boss;
    bool showing = false;
    float shownFill = 0;
    std::string nameText;
};

} // namespace Wavecity
