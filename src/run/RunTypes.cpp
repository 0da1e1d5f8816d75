/*
 * Hands the engine registries the run's component types, its definitions and the methods that data
 * can call by name. RegisterRunTypes also installs a check on the final copter's template, which
 * reads the FinalCopter component on the template's root and asks it for its SpeedProblem.
 * RegisterRunMethods is separate and touches only the method registry.
 */
#include "run/RunTypes.h"

#include "engine/assets/AssetRegistry.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/scene/MethodRegistry.h"
#include "engine/scene/SceneObject.h"
#include "gamecore/CoreDef.h"
#include "gamecore/CoreDefProvider.h"
#include "gamecore/TemplateChecks.h"
#include "gamecore/defs/ProgressionDef.h"
#include "player/TransitionHandler.h"
#include "run/CamController.h"
#include "run/CoreController.h"
#include "run/RunCounts.h"
#include "run/FinalCopter.h"
#include "run/StagesController.h"
#include "run/Tutorial.h"

namespace Wavecity {

namespace {
// The core definition's final copter must be able to take the character away.
std::string CheckFinalCopterTemplate(const Engine::ObjectTemplate& prefab) {
    // A template without a root object gets the same message as one whose root lacks the
    // component; a copter on a child object is not looked for.
    const Engine::SceneObject* root = prefab.Root().Get();
    const FinalCopter* copter = root ? root->GetComponent<FinalCopter>() : nullptr;
    if (!copter) return "the template has no FinalCopter";
    // The template's id goes in front so the message tells which asset to correct. An empty result
    // means the template passes.
    if (std::string problem = copter->SpeedProblem(); !problem.empty()) return prefab.Id() + ": " + problem;
    return {};
}
} // namespace

void RegisterRunTypes(Engine::ComponentRegistry& components, Engine::AssetRegistry& assets) {
    components.Register<CoreController>();
    components.Register<RunCountsTracker>();
    components.Register<CoreDefProvider>();
    components.Register<StagesController>();
    // On the character, driven by the run.
    components.Register<TransitionHandler>();
    components.Register<WinHandler>();
    components.Register<FinalCopter>();
    components.Register<CamController>();
    components.Register<TutorialHandler>();
    components.Register<TutorialListener>();
    components.Register<TutorialTrigger>();
    components.Register<TutorialEnemies>();
    components.Register<TutorialInstruction>();

    assets.Register<CoreDef>();
    assets.Register<ProgressionDef>();
    // The check is filed under this name, so whoever asks for it has to use the same spelling.
    TemplateChecks::Set("finalCopter", &CheckFinalCopterTemplate);
}

// The quoted names are the link to data: a C++ method can be renamed freely, but changing its
// string cuts off the listeners wired to it.
void RegisterRunMethods(Engine::MethodRegistry& methods) {
    methods.Register<CoreController>("TryWin", &CoreController::TryWin);
    methods.Register<CoreController>("Win", &CoreController::Win);
    methods.Register<CoreController>("WinGameOverCurrencies", &CoreController::WinGameOverCurrencies);
    methods.Register<CoreController>("Restart", &CoreController::Restart);
    methods.Register<TutorialHandler>("StartAimInstructions", &TutorialHandler::StartAimInstructions);
    methods.Register<TutorialHandler>("StartWaitForSpecialAttack",
                                      &TutorialHandler::StartWaitForSpecialAttack);
    // TutorialHandler also calls these four directly as its steps advance.
    methods.Register<TutorialListener>("MoveToSpecialAttack", &TutorialListener::MoveToSpecialAttack);
    methods.Register<TutorialListener>("DidStartFire", &TutorialListener::DidStartFire);
    methods.Register<TutorialListener>("WaitForSpecial", &TutorialListener::WaitForSpecial);
    methods.Register<TutorialListener>("GoToEnd", &TutorialListener::GoToEnd);
}

} // namespace Wavecity
