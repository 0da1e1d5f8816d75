/*
 * Runs the test hooks of a run and writes the debug panel's text. Each frame Update turns a
 * pressed key or a clicked panel button into an index, and Act maps that index to a hook, so keys,
 * button labels and hook table must keep one order. The hooks reach the run through the core
 * handle, fetched anew on each call, and do nothing once it is empty. Input and overlay are
 * optional and independent: without one, the other still works.
 */
#include "ui/hud/RunDebugKeys.h"

#include "publisher/PerformanceManager.h"

#include "enemies/AIManager.h"
#include "engine/render/DebugOverlay.h"
#include "engine/scene/Scene.h"
#include "health/Damageable.h"
#include "levelgen/DecorBehaviours.h"
#include "player/Player.h"
#include "player/progress/PlayerLevelHandler.h"
#include "run/CoreController.h"
#include "run/StagesController.h"
#include "weapons/SpecialAttackHandler.h"

#include <array>
#include <fmt/format.h>
#include <vector>

namespace Wavecity {

// Only these two are visited as fields; the key bindings keep their values from the header unless
// code changes them, and the input and overlay come through their setters.
void RunDebugKeys::VisitFields(Engine::FieldVisitor& v) {
    v.Field("core", core);
    v.Field("enabled", enabled);
}

void RunDebugKeys::Restart() {
    if (CoreController* c = core.Get()) {
        // The time scale is put back to 1 before the restart, so that a run restarted while time
        // is slowed or stopped does not begin that way.
        GetScene().GetTime().SetTimeScale(1);
        c->Restart();
    }
}

void RunDebugKeys::ToggleGodMode() {
    // The new value is derived from the controller's own flag, not from a copy kept here, so the
    // toggle stays right when something else has changed it.
    if (CoreController* c = core.Get()) c->SetGodMode(!c->DebugGodMode);
}

void RunDebugKeys::ToggleFireModeMax() {
    if (CoreController* c = core.Get()) c->SetFireModeMax(!c->DebugFireModeMax);
}

void RunDebugKeys::ToggleGround() {
    if (CoreController* c = core.Get()) c->ToggleGround(!c->debugIsGroundVisible);
}

void RunDebugKeys::CompleteStage() {
    CoreController* c = core.Get();
    StagesController* stages = c ? c->stagesController.Get() : nullptr;
    // A non-null stages pointer implies a non-null c, which makes the state check safe. The stage
    // is completed only while the run is in its started state; in any other state the key does
    // nothing.
    if (stages && c->CurrentState() == &c->GS_STARTED) stages->DebugCompleteStage();
}

void RunDebugKeys::Win() {
    if (CoreController* c = core.Get()) c->Win();
}

bool RunDebugKeys::PanelVisible() const {
    return debug && debug->visible;
}

std::string RunDebugKeys::PanelText() const {
    const CoreController* c = core.Get();
    // This early return also leaves out the quality line and extraText.
    if (!c) return "no run\n";
    const StagesController* stages = c->stagesController.Get();
    const Player* player = c->CurrentPlayer.Get();
    const Damageable* health = player ? player->damageable.Get() : nullptr;
    const PlayerLevelHandler* levels = player ? player->levelHandler.Get() : nullptr;
    const SpecialAttackHandler* special = player ? player->specialAttackController.Get() : nullptr;
    const AIManager* enemies = AIManager::Instance();
    std::string out =
        fmt::format("run {}  level {}  seed {}\n", c->CurrentState() ? c->CurrentState()->Name : "<none>",
                    c->CurrentLevelIdx, c->currentLevelSeed);
    // Any part of the run that is absent prints as 0. Indices count from zero and are shown from
    // one, so index 0 of 5 stages reads "stage 1/5", while a missing stages controller reads
    // "0/0".
    out += fmt::format("stage {}/{}  kills {}/{}  section {}\n", stages ? stages->CurrentStageIdx + 1 : 0,
                       stages ? stages->StagesList.size() : 0, stages ? stages->CurrentAiKilled : 0,
                       stages && stages->CurrentStage ? stages->CurrentStage->aiKillCount : 0,
                       c->CurrentSectionIndex + 1);
    // The ready ratio is scaled to a percentage: 0.5 prints as "50%".
    out += fmt::format("score {}  enemies {}  hp {}/{}  xp {}/{} (level {})  special {:.0f}%\n", c->Score,
                       enemies ? enemies->Count() : 0, health ? health->CurrentHp() : 0,
                       health ? health->InitHp() : 0, levels ? levels->CurrentXp : 0,
                       levels ? levels->CurrentLevelMaxXp : 0, levels ? levels->CurrentLevelIdx + 1 : 0,
                       special ? special->ReadyRatio() * 100 : 0.0f);
    out +=
        fmt::format("F2 restart  F3 god mode [{}]  F4 special max [{}]  F5 ground [{}]  F6 complete stage  "
                    "F7 win  volumetric goo [{}]\n",
                    c->DebugGodMode ? "on" : "off", c->DebugFireModeMax ? "on" : "off",
                    c->debugIsGroundVisible ? "on" : "off", volumetricGoo ? "on" : "off");
    if (const PerformanceManager* quality = PerformanceManager::Instance()) {
        const QualityLevel* level = quality->CurrentLevel();
        out += fmt::format("quality {} ({}, {})  measured {:.0f} fps\n", level ? level->name : "<none>",
                           quality->QualityIndex(),
                           quality->LevelType() == QualityLevelType::AUTO ? "automatic" : "fixed",
                           quality->LastAverageFps());
    }
    // Appended as it stands, so whoever sets it supplies its line breaks.
    out += extraText;
    return out;
}

namespace {

// The panel's buttons: the keys' hooks in the keys' order, then the panel's own.
constexpr std::array<std::string_view, 8> kButtons{"Restart",        "God mode", "Special max",    "Ground",
                                                   "Complete stage", "Win",      "Volumetric goo", "Quality"};

} // namespace

void RunDebugKeys::Act(size_t hook) {
    using Hook = void (RunDebugKeys::*)();
    // The table takes its size from the labels. A label added without a hook would still compile
    // and leave a null entry at the end, which must not be called, so add both at the same
    // position.
    static constexpr std::array<Hook, kButtons.size()> hooks{&RunDebugKeys::Restart,
                                                             &RunDebugKeys::ToggleGodMode,
                                                             &RunDebugKeys::ToggleFireModeMax,
                                                             &RunDebugKeys::ToggleGround,
                                                             &RunDebugKeys::CompleteStage,
                                                             &RunDebugKeys::Win,
                                                             &RunDebugKeys::ToggleVolumetricGoo,
                                                             &RunDebugKeys::NextQuality};
    // An index past the table is ignored.
    if (hook < hooks.size()) (this->*hooks[hook])();
}

void RunDebugKeys::NextQuality() {
    PerformanceManager* quality = PerformanceManager::Instance();
    // With no levels, the count minus one below would not be a valid index.
    if (!quality || quality->LevelCount() == 0) return;
    // Automatic, then each level fixed from the best down, then automatic again.
    if (quality->LevelType() == QualityLevelType::AUTO)
        quality->ForceQuality(quality->LevelCount() - 1);
    else if (quality->QualityIndex() > 0)
        quality->ForceQuality(quality->QualityIndex() - 1);
    else
        quality->SetAutoQuality();
}

void RunDebugKeys::ToggleVolumetricGoo() {
    volumetricGoo = !volumetricGoo;
    std::vector<VolumetricGooToggle*> toggles;
    GetScene().FindComponents(toggles);
    // Every toggle found receives the same value instead of flipping its own, so they all end up
    // in the same look.
    for (VolumetricGooToggle* t : toggles)
        t->ToggleVolumtericGoo(volumetricGoo);
}

void RunDebugKeys::Update() {
    if (!enabled) return;
    if (input) {
        // The position in this array is the hook's number: F4 sits at index 2 and runs
        // ToggleFireModeMax. Hooks 6 and 7 have no key and are reached from the panel alone.
        const std::array<Engine::Key, 6> keys{restartKey, godModeKey,       fireModeMaxKey,
                                              groundKey,  completeStageKey, winKey};
        for (size_t i = 0; i < keys.size(); ++i)
            if (input->GetKeyDown(keys[i])) Act(i);
    }
    if (!debug) return;
    // Only the number of buttons is compared, so the labels are copied once and not every frame.
    if (debug->buttons.size() != kButtons.size()) debug->buttons.assign(kButtons.begin(), kButtons.end());
    // A negative result means no click, and is ruled out before the cast to an unsigned index.
    if (const int clicked = debug->TakeClickedButton(); clicked >= 0) Act(size_t(clicked));
    // Written after the hooks have run, so the text already shows a flag switched in this frame.
    if (PanelVisible()) debug->gameText = PanelText();
}

} // namespace Wavecity
