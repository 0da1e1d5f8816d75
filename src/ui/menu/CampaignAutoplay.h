#pragma once
// The bot's hands between runs: it answers the end panel (the next world after a victory when there
// is one, else the same again), then, in the menu, browses to the highest unlocked world and taps
// Play (after the city bot spent the city coins). Every answer is a tap on the button's place on screen,
// through the input a person uses, a short while after the screen appears. The in-run bot plays the runs
// themselves.
#include "engine/math/Vector.h"
#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"

namespace Engine {
class Canvas;
class InputState;
class Widget;
} // namespace Engine

namespace Wavecity {

class AppController;
class CityAutoplay;
class UIInterimMenu;
class UIRunEndPanel;

class CampaignAutoplay : public Engine::Component {
    WAVECITY_COMPONENT(CampaignAutoplay)
public:
    Engine::ComponentHandle<AppController> app;
    Engine::ComponentHandle<UIInterimMenu> menu;
    Engine::ComponentHandle<UIRunEndPanel> endPanel;
    // The city's own bot, which this one waits for while it spends city coins.
    Engine::ComponentHandle<CityAutoplay> city;
    // Frames a screen is looked at before a tap.
    int32_t framesBeforeTap = 20;
    int32_t taps = 0;

    void Bind(Engine::InputState* input, Engine::Canvas* canvas);
    void VisitFields(Engine::FieldVisitor& v) override;

protected:
    void Update() override;

private:
    void TapWhenReady(Engine::Widget* widget);
    Engine::InputState* input = nullptr;
    Engine::Canvas* canvas = nullptr;
    Engine::Widget* looking = nullptr;
    int32_t lookedFrames = 0;
    bool held = false;
    Engine::Vector2 heldAt;
};

} // namespace Wavecity
