#pragma once
// Plays runs one after another: without the meta game it starts a run of the chosen level at once;
// it shows the in-run interface at each start and revive, the victory screen once the vehicle has
// the character and the game-over screen at a death, and tells when a run is over for good.
// It drives the run controller as the application would: PreWarm, Warmup, Go, Respawn, equipping
// the run with the special attack and the level-up items the meta game will choose one day.
#include "engine/core/Event.h"
#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"
#include "stats/PendingBuffData.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace Wavecity {

class CoreController;
class ItemDef;
class SpecialAttackDef;
class UICoreGame;
class UIHud;
class UIGameOver;
class UIVictory;

class RunFlowController : public Engine::Component {
    WAVECITY_COMPONENT(RunFlowController)
public:
    // The level the first run plays.
    int64_t levelIdx = 0;
    // The first run starts by itself on the first frame.
    bool autoStart = true;
    // The level seed of the first run (the command line's); none: the run's own.
    std::optional<int32_t> forcedSeed;

    Engine::ComponentHandle<CoreController> core;
    Engine::ComponentHandle<UICoreGame> coreGame;
    Engine::ComponentHandle<UIVictory> victory;
    Engine::ComponentHandle<UIGameOver> gameOver;
    Engine::ComponentHandle<UIHud> hud;
    // Buffs carried from run to run.
    std::shared_ptr<PendingBuffData> pendingBuffs = std::make_shared<PendingBuffData>();
    // What every run is given: its special attack, and the items its level-ups may offer.
    Engine::AssetRef<SpecialAttackDef> specialAttack;
    std::vector<Engine::AssetRef<ItemDef>> unlockedItems;
    // The meta game's equipping of a run, in place of the two lists above: before the warm-up (the
    // customizables) and after it (the meta items and the unlocked items on the new character).
    std::function<void(CoreController&)> beforeWarmup;
    std::function<void(CoreController&)> afterWarmup;

    // ---- state
    int32_t runsStarted = 0;
    bool runWon = false;
    bool runLost = false;
    // A run ended for good: (won).
    Engine::Event<bool> onRunEnded;

    void StartRun(int64_t level);
    void PlayAgain();
    void NextLevel();
    // The run is over for good: won, or lost with no revive left on offer.
    bool RunEnded() const;

    void VisitFields(Engine::FieldVisitor& v) override;

protected:
    void Awake() override;
    void Start() override;

private:
    void Listen();
    void OnGameStarted();
    void OnRevive();
    void OnGameOver();
    void OnGameWon();
    void OnRespawnDeclined();
    bool listening = false;
    bool endReported = false;
};

} // namespace Wavecity
