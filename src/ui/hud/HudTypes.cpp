/*
 * Fills two registries for the in-run interface, one with component types and one with methods
 * looked up by a string name. Both functions pass their registry on to the screens' own
 * registration, so a single call to each covers the interface and its screens.
 */
#include "ui/hud/HudTypes.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/scene/MethodRegistry.h"
#include "ui/hud/RunDebugKeys.h"
#include "ui/hud/RunFlowController.h"
#include "ui/hud/RunReport.h"
#include "ui/hud/UICanvasInput.h"
#include "ui/hud/UICoreGame.h"
#include "ui/hud/UIHud.h"
#include "ui/screens/ScreensTypes.h"
#include "ui/sound/GameSounds.h"

namespace Wavecity {

void RegisterHudTypes(Engine::ComponentRegistry& components) {
    components.Register<UICoreGame>();
    components.Register<UIHud>();
    RegisterScreensTypes(components);
    components.Register<RunFlowController>();
    components.Register<RunDebugKeys>();
    components.Register<RunStatsTracker>();
    components.Register<UICanvasInput>();
    components.Register<GameSounds>();
}

// Each string is separate from the C++ identifier beside it, so renaming a method leaves its
// registered name unchanged. Of the debug hooks, just the restart and the win get a name here.
void RegisterHudMethods(Engine::MethodRegistry& methods) {
    methods.Register<UICoreGame>("Show", &UICoreGame::Show);
    methods.Register<UICoreGame>("Hide", &UICoreGame::Hide);
    RegisterScreensMethods(methods);
    methods.Register<RunFlowController>("PlayAgain", &RunFlowController::PlayAgain);
    methods.Register<RunFlowController>("NextLevel", &RunFlowController::NextLevel);
    methods.Register<RunDebugKeys>("Restart", &RunDebugKeys::Restart);
    methods.Register<RunDebugKeys>("Win", &RunDebugKeys::Win);
}

} // namespace Wavecity
