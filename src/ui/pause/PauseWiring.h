#pragma once
// Connects the game's pause panel to what lies around it in the executable: the application
// controller it quits to, the settings screen of the menu it opens, and the window's focus, whose
// loss pauses the run.
#include "engine/scene/Handle.h"

namespace Engine {
class AppRunner;
}

namespace Wavecity {

class AppController;
class UIInterimMenu;
struct HudObjects;

void WirePausePanel(const HudObjects& hud, Engine::ComponentHandle<AppController> app, UIInterimMenu& menu,
                    Engine::AppRunner& runner);

} // namespace Wavecity
