#include "run/RunTypes.h"

#include "engine/assets/AssetRegistry.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/scene/MethodRegistry.h"
#include "gamecore/CoreDef.h"
#include "gamecore/CoreDefProvider.h"
#include "gamecore/defs/ProgressionDef.h"
#include "run/CamController.h"
#include "run/CoreController.h"
#include "run/RunCounts.h"
#include "run/FinalCopter.h"
#include "run/Section.h"
#include "run/StagesController.h"
#include "run/TransitionHandler.h"
#include "run/TransitionZone.h"
#include "run/Tutorial.h"

namespace Wavecity {

void RegisterRunTypes(Engine::ComponentRegistry& components, Engine::AssetRegistry& assets) {
    components.Register<CoreController>();
    components.Register<RunCountsTracker>();
    components.Register<CoreDefProvider>();
    components.Register<StagesController>();
    components.Register<Section>();
    components.Register<TransitionZone>();
    components.Register<TransitionCallCanPass>();
    components.Register<TransitionHandler>();
    components.Register<WinHandler>();
    components.Register<FinalCopter>();
    components.Register<CamController>();
    components.Register<TutorialHandler>();
    components.Register<TutorialListener>();
    components.Register<TutorialTrigger>();
    components.Register<TutorialEnemies>();

    assets.Register<CoreDef>();
    assets.Register<ProgressionDef>();
}

void RegisterRunMethods(Engine::MethodRegistry& methods) {
    methods.Register<CoreController>("TryWin", &CoreController::TryWin);
    methods.Register<CoreController>("Win", &CoreController::Win);
    methods.Register<CoreController>("WinGameOverCurrencies", &CoreController::WinGameOverCurrencies);
    methods.Register<CoreController>("Restart", &CoreController::Restart);
    methods.Register<TutorialHandler>("StartAimInstructions", &TutorialHandler::StartAimInstructions);
    methods.Register<TutorialHandler>("StartWaitForSpecialAttack",
                                      &TutorialHandler::StartWaitForSpecialAttack);
    methods.Register<TutorialListener>("MoveToSpecialAttack", &TutorialListener::MoveToSpecialAttack);
    methods.Register<TutorialListener>("DidStartFire", &TutorialListener::DidStartFire);
    methods.Register<TutorialListener>("WaitForSpecial", &TutorialListener::WaitForSpecial);
    methods.Register<TutorialListener>("GoToEnd", &TutorialListener::GoToEnd);
}

} // namespace Wavecity
