/*
 * Puts the bot object under the interface's root and wires it to the run controller, the level-up,
 * game-over and chest panels, the input model and the canvas. When debug keys are present, a small
 * helper component copies the bot's text to them while the panel is visible. The interface has to
 * be built first, since its root and core handles are required here.
 */
#include "ui/autoplay/Autoplay.h"

#include "engine/scene/Scene.h"
#include "run/CoreController.h"
#include "ui/autoplay/AutoplayBot.h"
#include "ui/hud/Hud.h"
#include "ui/hud/RunDebugKeys.h"
#include "ui/levelup/UILevelUp.h"
#include "ui/screens/UIGameOver.h"
#include "ui/screens/UIItemChest.h"

#include <stdexcept>

namespace Wavecity {

namespace {

// Writes the bot's reasoning into the debug panel's extra lines.
class AutoplayDebugLines : public Engine::Component {
    WAVECITY_COMPONENT(AutoplayDebugLines)
public:
    Engine::ComponentHandle<AutoplayBot> bot;
    Engine::ComponentHandle<RunDebugKeys> keys;

protected:
    void LateUpdate() override {
        const AutoplayBot* b = bot.Get();
        RunDebugKeys* k = keys.Get();
        if (b && k && k->PanelVisible()) k->extraText = b->DebugText();
    }
};

} // namespace

AutoplayBot* AddAutoplay(Engine::Scene& scene, const HudObjects& hud, Engine::InputState& input) {
    if (!hud.root || !hud.core) throw std::logic_error("AddAutoplay: the interface was not added");
    Engine::SceneObject* obj = scene.CreateObject("Autoplay", hud.root.Get());
    auto* bot = obj->AddComponent<AutoplayBot>();
    bot->core = Engine::ComponentHandle<CoreController>(hud.core);
    bot->levelUp = Engine::ComponentHandle<UILevelUp>(hud.levelUp);
    bot->gameOver = hud.gameOver;
    bot->itemChest = hud.itemChest;
    bot->Bind(&input, hud.canvas);
    // The debug keys are optional: without them the bot still plays, with no text copied to a
    // panel.
    if (hud.debugKeys) {
        auto* lines = obj->AddComponent<AutoplayDebugLines>();
        lines->bot = Engine::ComponentHandle<AutoplayBot>(bot);
        lines->keys = Engine::ComponentHandle<RunDebugKeys>(hud.debugKeys);
    }
    return bot;
}

} // namespace Wavecity
