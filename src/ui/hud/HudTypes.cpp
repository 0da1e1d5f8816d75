#include "ui/hud/HudTypes.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/scene/MethodRegistry.h"
#include "ui/hud/RunDebugKeys.h"
#include "ui/hud/RunFlowController.h"
#include "ui/hud/RunReport.h"
#include "ui/hud/UICanvasInput.h"
#include "ui/hud/UICoreGame.h"
#include "ui/hud/UIHud.h"
#include "ui/hud/UIRunEndPanel.h"
#include "ui/sound/GameSounds.h"

namespace Wavecity {

void RegisterHudTypes(Engine::ComponentRegistry& components) {
    components.Register<UICoreGame>();
    components.Register<UIHud>();
    components.Register<UIRunEndPanel>();
    components.Register<RunFlowController>();
    components.Register<RunDebugKeys>();
    components.Register<RunStatsTracker>();
    components.Register<UICanvasInput>();
    components.Register<GameSounds>();
}

void RegisterHudMethods(Engine::MethodRegistry& methods) {
    methods.Register<UICoreGame>("Show", &UICoreGame::Show);
    methods.Register<UICoreGame>("Hide", &UICoreGame::Hide);
    methods.Register<UIRunEndPanel>("Respawn", &UIRunEndPanel::Respawn);
    methods.Register<UIRunEndPanel>("PlayAgain", &UIRunEndPanel::PlayAgain);
    methods.Register<UIRunEndPanel>("NextLevel", &UIRunEndPanel::NextLevel);
    methods.Register<RunFlowController>("PlayAgain", &RunFlowController::PlayAgain);
    methods.Register<RunFlowController>("NextLevel", &RunFlowController::NextLevel);
    methods.Register<RunDebugKeys>("Restart", &RunDebugKeys::Restart);
    methods.Register<RunDebugKeys>("Win", &RunDebugKeys::Win);
}

} // namespace Wavecity
