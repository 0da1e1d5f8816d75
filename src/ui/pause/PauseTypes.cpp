/*
 * Lists the pause panel and its key reader for the component registry, and gives four of the
 * panel's methods string names to be bound by; changing a string breaks whatever binds the old
 * one.
 */
#include "ui/pause/PauseTypes.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/scene/MethodRegistry.h"
#include "ui/pause/UIPausePanel.h"

namespace Wavecity {

void RegisterPauseTypes(Engine::ComponentRegistry& components) {
    components.Register<UIPausePanel>();
    components.Register<UIPauseKeys>();
}

void RegisterPauseMethods(Engine::MethodRegistry& methods) {
    methods.Register<UIPausePanel>("Pause", &UIPausePanel::Pause);
    methods.Register<UIPausePanel>("Resume", &UIPausePanel::Resume);
    methods.Register<UIPausePanel>("TryQuit", &UIPausePanel::TryQuit);
    methods.Register<UIPausePanel>("OpenSettings", &UIPausePanel::OpenSettings);
}

} // namespace Wavecity
