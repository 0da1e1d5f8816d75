/*
 * Carries a run from start to final result by driving the run controller and switching screens on
 * its events. StartRun prepares, equips and starts a run, while the event handlers show or hide
 * the in-run interface and the end screens. Winning and losing both pass through endReported, so
 * onRunEnded is raised once per ending even if its event comes twice. A start or a revive clears
 * that flag, which lets the next ending be reported.
 */
#include "ui/hud/RunFlowController.h"

#include "engine/core/Log.h"
#include "engine/scene/Scene.h"
#include "player/Player.h"
#include "player/progress/ItemDef.h"
#include "player/progress/ItemsController.h"
#include "run/CoreController.h"
#include "ui/hud/UICoreGame.h"
#include "ui/hud/UIHud.h"
#include "ui/screens/UIGameOver.h"
#include "ui/screens/UIVictory.h"
#include "weapons/SpecialAttackDef.h"

namespace Wavecity {

// The forced seed, the pending buffs and the two equipping callbacks are not visited, so code has
// to set them before the run starts.
void RunFlowController::VisitFields(Engine::FieldVisitor& v) {
    v.Field("levelIdx", levelIdx);
    v.Field("autoStart", autoStart);
    v.Field("core", core);
    v.Field("coreGame", coreGame);
    v.Field("victory", victory);
    v.Field("gameOver", gameOver);
    v.Field("hud", hud);
    v.Field("specialAttack", specialAttack);
    v.Field("unlockedItems", unlockedItems);
}

void RunFlowController::Awake() {
    Listen();
}

void RunFlowController::Start() {
    if (autoStart) StartRun(levelIdx);
}

// Subscribes once. Without a run controller the flag stays false, so the call in StartRun can
// still succeed after the one in Awake found nothing.
void RunFlowController::Listen() {
    if (listening) return;
    CoreController* c = core.Get();
    if (!c) return;
    listening = true;
    c->onGameStarted.Subscribe(this, &RunFlowController::OnGameStarted);
    c->onRevive.Subscribe(this, &RunFlowController::OnRevive);
    c->onGameOver.Subscribe(this, &RunFlowController::OnGameOver);
    c->onGameWon.Subscribe(this, &RunFlowController::OnGameWon);
    // Without the meta game's menu, leaving an end screen plays the same level again.
    const Engine::ComponentHandle<RunFlowController> self(this);
    // The screens keep this callback, so it holds a handle and looks the component up when called,
    // instead of keeping a bare pointer to it.
    auto again = [self] {
        if (RunFlowController* flow = self.Get()) flow->PlayAgain();
    };
    if (UIGameOver* screen = gameOver.Get()) {
        screen->onRespawnDeclined.Subscribe(this, &RunFlowController::OnRespawnDeclined);
        // A callback the application has already set is left alone.
        if (!screen->onBackToMenu) screen->onBackToMenu = again;
    }
    if (UIVictory* screen = victory.Get(); screen && !screen->onBackToMenu) screen->onBackToMenu = again;
}

void RunFlowController::StartRun(int64_t level) {
    Listen();
    CoreController* c = core.Get();
    if (!c) {
        Engine::Log::Error("RunFlowController: no run controller to start a run with");
        return;
    }
    levelIdx = level;
    runWon = false;
    runLost = false;
    endReported = false;
    // As the application does when it leaves the menu: the level is selected (a new level draws a
    // new seed), then the run is built and started.
    c->PreWarm(level);
    // PreWarm selects the seed, so the forced one has to be written after it and before Warmup
    // builds the level. Later runs keep their own seed.
    if (forcedSeed && runsStarted == 0) c->currentLevelSeed = *forcedSeed;
    if (beforeWarmup)
        beforeWarmup(*c);
    else if (specialAttack)
        c->SetSpecialAttack(specialAttack.Get());
    c->Warmup(level, pendingBuffs);
    if (afterWarmup) {
        afterWarmup(*c);
    } else if (Player* player = c->CurrentPlayer.Get(); player && player->Items() &&
                                                        player->Items()->UnlockedItems().empty() &&
                                                        !unlockedItems.empty()) {
        // Unless the game gave the character its items already (at the warm-up's end).
        ItemList items;
        // Unset references are skipped, so the character receives no null items.
        for (const auto& item : unlockedItems)
            if (item) items.push_back(item.Get());
        player->Items()->SetUnlockedItems(std::move(items));
    }
    // A level-up or an end screen may have left time frozen, and the new run would inherit that.
    GetScene().GetTime().SetTimeScale(1);
    ++runsStarted;
    c->Go();
}

void RunFlowController::PlayAgain() {
    StartRun(levelIdx);
}

// Counts from the level StartRun last stored: after a run of level 4 it starts level 5.
void RunFlowController::NextLevel() {
    StartRun(levelIdx + 1);
}

bool RunFlowController::RunEnded() const {
    return runWon || runLost;
}

void RunFlowController::OnGameStarted() {
    // A run started by the application's menu as well as by StartRun: its end is reported anew.
    runWon = false;
    runLost = false;
    endReported = false;
    if (UIVictory* screen = victory.Get(); screen && screen->IsShowing()) screen->Hide();
    if (UIGameOver* screen = gameOver.Get(); screen && screen->IsShowing()) screen->Hide();
    if (UICoreGame* game = coreGame.Get()) game->Show();
    if (UIHud* wallet = hud.Get()) wallet->KeepInventoryVisible(false);
}

void RunFlowController::OnRevive() {
    runLost = false;
    endReported = false;
    if (UIGameOver* screen = gameOver.Get(); screen && screen->IsShowing()) screen->Hide();
    if (UICoreGame* game = coreGame.Get()) game->Show();
    if (UIHud* wallet = hud.Get()) wallet->KeepInventoryVisible(false);
}

// A death is not yet a loss, since a revive may follow. With no game-over screen nobody can offer
// one, so the loss is settled at once.
void RunFlowController::OnGameOver() {
    if (UICoreGame* game = coreGame.Get(); game && game->IsShown()) game->Hide();
    if (UIHud* wallet = hud.Get()) wallet->KeepInventoryVisible(true);
    if (UIGameOver* screen = gameOver.Get())
        screen->Show();
    else
        OnRespawnDeclined();
}

void RunFlowController::OnGameWon() {
    runWon = true;
    if (UICoreGame* game = coreGame.Get(); game && game->IsShown()) game->Hide();
    if (UIHud* wallet = hud.Get()) wallet->KeepInventoryVisible(true);
    if (UIVictory* screen = victory.Get()) screen->Show();
    if (!endReported) {
        endReported = true;
        onRunEnded.Raise(true);
    }
}

void RunFlowController::OnRespawnDeclined() {
    const CoreController* c = core.Get();
    // Counts as a loss only while the run is still in its game-over state, so a late call after a
    // revive or a new start changes nothing.
    if (!c || c->CurrentState() != &c->GS_GAME_OVER) return;
    runLost = true;
    if (!endReported) {
        endReported = true;
        onRunEnded.Raise(false);
    }
}

} // namespace Wavecity
