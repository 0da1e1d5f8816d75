#pragma once
// The bot's hands on the city between runs: when the menu shows the highest unlocked world and city
// coins are held towards a city not yet complete, it opens the city screen, holds the build button
// for as long as it pays, closes the pop-ups, and leaves. Every action goes through the screen as a
// person's would: taps and a held pointer on the buttons' places. The campaign bot waits while
// this one is busy.
#include "engine/math/Vector.h"
#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"

namespace Engine {
class ButtonWidget;
class Canvas;
class InputState;
class Widget;
} // namespace Engine

namespace Wavecity {

class UICity;
class UIInterimMenu;
class UIMainMenu;

class CityAutoplay : public Engine::Component {
    WAVECITY_COMPONENT(CityAutoplay)
public:
    Engine::ComponentHandle<UICity> city;
    Engine::ComponentHandle<UIMainMenu> menu;
    Engine::ComponentHandle<UIInterimMenu> settings;
    int32_t framesBeforeTap = 20;

    void Bind(Engine::InputState* input, Engine::Canvas* canvas);
    // The city has the bot's attention: its screen is open, or there are coins to spend on it.
    bool Busy() const;
    int32_t Holds() const { return holds; }

protected:
    void Update() override;

private:
    bool WantsToSpend() const;
    Engine::ButtonWidget* CityEntry() const;
    void Press(Engine::Widget& widget);
    void Release();
    void TapWhenReady(Engine::Widget* widget);
    Engine::InputState* input = nullptr;
    Engine::Canvas* canvas = nullptr;
    Engine::Widget* looking = nullptr;
    int32_t lookedFrames = 0;
    bool down = false;
    bool holding = false;
    Engine::Vector2 at;
    int32_t holds = 0;
};

} // namespace Wavecity
