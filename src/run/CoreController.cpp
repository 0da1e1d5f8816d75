/*
 * Runs a level from warm-up to victory or defeat through a state machine whose actions are the
 * Enter... methods. Warmup() cleans up, picks the level and builds it from a seed; Go() starts
 * play; a completed stage opens a transition, which leads through section ending and section
 * transition back to play. In level design mode the sections are laid out in a chain and shown in
 * turn, while endless mode keeps one section and moves the character on. Each warm-up makes a new
 * character, whose subscriptions last as long as runLifetime.
 */
#include "run/CoreController.h"

#include "enemies/AI.h"
#include "enemies/AILevelSpawner.h"
#include "enemies/AIManager.h"
#include "engine/assets/Instantiate.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/core/Log.h"
#include "engine/scene/Scene.h"
#include "gamecore/CoreDef.h"
#include "gamecore/RunFeatures.h"
#include "gamecore/defs/PlayerDef.h"
#include "levelgen/AmbianceController.h"
#include "levelgen/DecorRandomizers.h"
#include "levelgen/GroundGenerator.h"
#include "levelgen/GroundParts.h"
#include "levelgen/LevelGenerator.h"
#include "levelgen/MapGenerator.h"
#include "levelgen/OptionalElement.h"
#include "levelgen/Section.h"
#include "levelgen/TransitionZone.h"
#include "player/Player.h"
#include "player/PlayerSkinDef.h"
#include "player/TransitionHandler.h"
#include "run/CamController.h"
#include "run/FinalCopter.h"
#include "run/IChestRoomHook.h"
#include "run/StagesController.h"
#include "run/pickups/CoreCurrenciesController.h"
#include "run/pickups/PickupsController.h"
#include "toolkit/pooling/PoolsManager.h"
#include "toolkit/pooling/PrefabPoolSpawner.h"
#include "toolkit/random/RandomExtensions.h"
#include "weapons/SpecialAttackHandler.h"

#include <algorithm>

namespace Wavecity {

namespace {
// How far the character is moved forward at an endless section change.
constexpr float kEndlessSectionJump = 200;
} // namespace

// The state machine reads its clock through GameTime(), which gives 0 while the component is
// unattached, so it can be made here before there is a scene.
CoreController::CoreController()
    : globalRandom(std::make_unique<Toolkit::Random>()),
      gameStateMachine(std::make_unique<GameStateMachine>([this] { return GameTime(); })) {
    CreateCurrencies();
}

CoreController::~CoreController() = default;

void CoreController::VisitFields(Engine::FieldVisitor& v) {
    CoreBehaviour::VisitFields(v);
    v.Field("def", def);
    v.Field("cam", cam);
    v.Field("chestRoomController", chestRoomController);
    v.Field("dynamicCont", dynamicCont);
    LinkVisitFields(v);
    v.Field("stagesController", stagesController);
    v.Field("ambianceController", ambianceController);
    v.Field("playerPrefab", playerPrefab);
    v.Field("onWarmup", onWarmup);
    v.Field("onGameStarted", onGameStarted);
    v.Field("onRevive", onRevive);
    v.Field("onGameWon", onGameWon);
    v.Field("onGameOver", onGameOver);
    v.Field("onSectionCompleted", onSectionCompleted);
    v.Field("onSectionChanged", onSectionChanged);
    v.Field("onScore", onScore);
    v.Field("debugIsGroundVisible", debugIsGroundVisible);
    v.Field("DebugGodMode", DebugGodMode);
    v.Field("DebugFireModeMax", DebugFireModeMax);
}

float CoreController::GameTime() const {
    return IsAttached() ? float(GetTime().Now()) : 0.0f;
}

// A definition set on this component wins over the one from GetCoreDef().
const CoreDef* CoreController::RunDef() {
    return def ? def.Get() : GetCoreDef();
}

// ---- creation in the scene

void CoreController::Awake() {
    // The states get their actions before anything can switch to one. The first seed comes from
    // the unseeded generator; later ones are drawn in PreWarm() and EnterWon().
    CreateStates();
    LinkSetCurrenciesDef();
    currentLevelSeed = globalRandom->Next();
    if (StagesController* stages = stagesController.Get())
        stages->onCompleteStage.Subscribe(this, &CoreController::OnStageCompleted);
    LinkSubscribeSpawner();
}

void CoreController::OnDestroy() {
    runLifetime.End();
    // The decor randomizers hold a raw static pointer to this controller's generator. It is
    // cleared only if it still points here, so that another controller's generator stays in use.
    if (RandomRotation::randomToUse == globalRandom.get()) RandomRotation::randomToUse = nullptr;
    if (RandomScale::randomToUse == globalRandom.get()) RandomScale::randomToUse = nullptr;
}

void CoreController::CreateStates() {
    // The usual round is started, section ending, section transition, started. The two middle
    // states move on by themselves once their time is over, and the others wait for a call.
    GS_WARMUP.startAction = [this] { EnterWarmup(); };
    GS_STARTED.startAction = [this] { EnterStarted(); };
    // The character is looked up at each call, so input follows the current run's character and
    // finds null once that one is gone.
    GS_STARTED.getInputsListenerFunc = [this]() -> IInputsListener* { return CurrentPlayer.Get(); };
    // Out of play the character has no input listener, so the finger's lift would reach no one and the
    // character would keep walking (at a section's end, back through the opened start into the section
    // left behind, which then hides under it).
    GS_STARTED.leaveAction = [this] {
        if (Player* p = CurrentPlayer.Get()) p->InputCancel();
    };
    GS_SECTION_ENDING.updateAction = [this] {
        const CoreDef* d = GetCoreDef();
        // Without a definition the ending lasts 0.5 seconds and the transition below 1 second. The
        // duration is read at each update, so a changed definition takes effect at once.
        const float duration = d ? d->sectionEndingDuration : 0.5f;
        if (gameStateMachine->GetCurrentStateDuration() > duration) NextSection();
    };
    GS_SECTION_TRANSTION.startAction = [this] { EnterSectionTransition(); };
    GS_SECTION_TRANSTION.updateAction = [this] {
        const CoreDef* d = GetCoreDef();
        const float duration = d ? d->sectionTransitionDuration : 1.0f;
        // If the transition's start action has already won the game, the current state is GS_WON
        // and this update no longer pulls the run back into play.
        if (gameStateMachine->GetCurrentStateDuration() > duration) gameStateMachine->SetState(&GS_STARTED);
    };
    GS_WON.startAction = [this] { EnterWon(); };
    GS_GAME_OVER.startAction = [this] { EnterGameOver(); };
}

void CoreController::Update() {
    gameStateMachine->Update();
}

// ---- driven by the application

void CoreController::PreWarm(int64_t levelIdx) {
    // Cleanup comes first, while the handles still lead to the old run's objects.
    Cleanup();
    // The same level index keeps its seed, so a restart after a defeat builds the same level
    // again. Another index draws a new seed, and so does a victory.
    if (levelIdx != CurrentLevelIdx) currentLevelSeed = globalRandom->Next();
    CurrentLevelIdx = levelIdx;
    const CoreDef* d = def ? def.Get() : GetCoreDef();
    CurrentLevelDef = d ? d->GetLevel(levelIdx) : nullptr;
    gameStateMachine->SetState(&GS_PRE_WARMUP);
}

void CoreController::Warmup(int64_t levelIdx, std::shared_ptr<PendingBuffData> buffData) {
    pendingBuffData = std::move(buffData);
    // Listeners get the buffs before the old run is cleaned up and before the new character
    // exists. Restart() passes the same record again, so it is raised once more.
    if (pendingBuffData) onBuffRecordReceived.Raise(*pendingBuffData);
    PreWarm(levelIdx);
    gameStateMachine->SetState(&GS_WARMUP);
}

void CoreController::Go() {
    // Listeners hear of the start while the machine is still in its warm-up state; EnterStarted()
    // runs after them.
    onGameStarted.Raise();
    gameStateMachine->SetState(&GS_STARTED);
}

void CoreController::Restart() {
    Warmup(CurrentLevelIdx, pendingBuffData);
    Go();
}

void CoreController::SetUnlockedWeaponsDef(const WeaponDef* baseWeapon, std::vector<const WeaponDef*> weapons,
                                           const WeaponDef* lastReward) {
    // The weapon definitions are kept as plain pointers, not owned, so they must outlive their use
    // by the run.
    baseWeaponDef = baseWeapon;
    unlockedWeaponsDef = std::move(weapons);
    lastRewardWeaponDef = lastReward;
}

void CoreController::ToggleGround(bool enabled) {
    // The flag is kept as well as applied, because sections and maps made later take their
    // visibility from it.
    debugIsGroundVisible = enabled;
    if (GroundGenerator* g = CurrentGround()) g->Object().SetActive(enabled);
    if (MapGenerator* m = map.Get()) m->SetVisible(enabled);
}

// ---- clean-up

void CoreController::Cleanup() {
    Score = 0;
    AiToKillLevel = 0;
    AiKilledLevel = 0;
    RespawnCount = 0;
    if (AIManager* manager = AIManager::Instance()) manager->Clear();
    // The currencies and counters go back to zero here, so whatever is to be paid out for a run
    // must be read before the next PreWarm().
    currenciesController->Reset();
    if (IChestRoomHook* chest = ChestRoom()) chest->NewGame();
    if (Engine::SceneObject* cont = dynamicCont.Get()) {
        // Pooled objects nested under the container go back first. The remaining children are
        // copied to a list before release, since releasing one may change the child list that the
        // loop would be walking.
        Toolkit::PoolsManager::ReleaseAllPooledChildren(cont);
        std::vector<Engine::SceneObject*> children;
        for (Engine::Transform* child : cont->GetTransform().Children())
            children.push_back(&child->Object());
        for (Engine::SceneObject* child : children) {
            child->SetActive(false);
            Toolkit::PoolsManager::ReleaseObject(child);
        }
    }
    if (PickupsController* pickups = pickupController.Get()) pickups->Clear();
    LinkStopSpawner(false);
    if (CamController* c = cam.Get()) c->Clear();
    // Subscriptions to the previous run's character end with it.
    runLifetime.End();
    CurrentSectionInstances.clear();
    playerObject.Reset();
    CurrentPlayer.Reset();
    CurrentPet.Reset();
    map.Reset();
}

// ---- warm-up

void CoreController::EnterWarmup() {
    const CoreDef* core = GetCoreDef();
    // Read before the sections, the player and the map are made, since all three depend on the
    // mode.
    levelDesignMode = RunFeatures::IsActive(RunFeatures::MapLevelDesign);

    // 1. The level's generator, also the decor randomizers'.
    globalRandom = std::make_unique<Toolkit::Random>(currentLevelSeed);
    RandomRotation::randomToUse = globalRandom.get();
    RandomScale::randomToUse = globalRandom.get();
    if (PickupsController* pickups = pickupController.Get()) pickups->PrepareRun(*globalRandom);

    // 2. Pool spawners.
    Toolkit::PrefabPoolSpawner::SetSeed(globalRandom->Next());

    // 3. Ambiance.
    if (AmbianceController* amb = Ambiance()) {
        // Stays null when the level lists no ambiance, and ForceAmbiance() is called with that
        // null too.
        const AmbianceDef* drawn = nullptr;
        if (CurrentLevelDef && !CurrentLevelDef->ambiances.empty())
            drawn = Toolkit::RandomExtensions::ListElem(*globalRandom, CurrentLevelDef->ambiances).Get();
        amb->ForceAmbiance(drawn);
    } else if (CurrentLevelDef && !CurrentLevelDef->ambiances.empty()) {
        // The draw is part of the level's sequence whether or not an ambiance controller listens.
        Toolkit::RandomExtensions::ListIndex(*globalRandom, CurrentLevelDef->ambiances);
    }

    // 4. Sections.
    if (core)
        currentLevelPrefabs = LevelGenerator::GenerateLevel(*core, CurrentLevelIdx, *globalRandom,
                                                            &debugForcedLevel, nullptr, levelDesignMode);
    else
        currentLevelPrefabs.clear();
    // A forced level counts for one warm-up; the next one generates normally unless it is filled
    // again.
    debugForcedLevel.clear();
    // Must be reset before the sections are made, because endless mode uses it to choose the
    // prefab to build.
    CurrentSectionIndex = 0;

    // 5. Section instances.
    CreateSectionInstances();

    // 6. Player.
    SetupPlayer();

    // 7. Map of endless mode.
    map.Reset();
    // The map needs the character from step 6 and draws from the shared generator, so its place
    // between player and decor is part of the level's sequence.
    if (!levelDesignMode && core && core->mapPrefab)
        if (Engine::SceneObject* mapObj = Instantiate(core->mapPrefab, Engine::Vector3::Zero())) {
            if (auto* generator = mapObj->GetComponent<MapGenerator>()) {
                map = Engine::ComponentHandle<MapGenerator>(generator);
                if (Engine::SceneObject* character = PlayerObject())
                    generator->Setup(*character, *globalRandom);
                generator->SetVisible(debugIsGroundVisible);
            }
        }

    // 8. Optional decor.
    if (Engine::SceneObject* cont = dynamicCont.Get())
        OptionalElement::CheckChildrenAppearance(*cont, *globalRandom);

    // 9. Pet.
    LinkSetupPet();

    // 10. Enemies, with the level's boss.
    Engine::TemplateRef boss;
    // An empty pool draws nothing. The error is logged, but the enemies are still set up, with an
    // empty boss template.
    if (CurrentLevelDef && !CurrentLevelDef->bossPool.empty())
        boss = Toolkit::RandomExtensions::ListElem(*globalRandom, CurrentLevelDef->bossPool);
    if (!boss) Engine::Log::Error("bossPool empty at level index {}", CurrentLevelIdx);
    bossPrefab = boss;
    LinkSetupEnemies(boss);

    // 11. Camera.
    if (CamController* c = cam.Get()) c->Setup(PlayerObject());

    // 12. Test switches.
    SetGodMode(DebugGodMode);
    SetFireModeMax(DebugFireModeMax);

    // 13-15.
    onWarmup.Raise();
    if (StagesController* stages = stagesController.Get())
        stages->Setup(CurrentLevelDef ? CurrentLevelDef->stages : std::vector<StageDef>{});
    TryUpdateAdsConfiguration();
}

Engine::SceneObject* CoreController::Instantiate(const Engine::TemplateRef& prefab,
                                                 const Engine::Vector3& position) {
    // An empty prefab is an accepted case and gives null quietly, while a missing container is
    // logged. Everything made here hangs under the container, which is how Cleanup() finds it.
    if (!prefab) return nullptr;
    Engine::SceneObject* parent = dynamicCont.Get();
    if (!parent) {
        Engine::Log::ErrorIn(Object().Path(), "CoreController has no dynamic container");
        return nullptr;
    }
    return Toolkit::PoolsManager::InstantiatePrefab(prefab, parent, position);
}

Section* CoreController::CreateSection(const Engine::TemplateRef& prefab, const Engine::Vector3& position,
                                       bool openStartPos, bool createEnd) {
    // The section is set up while it stands at the origin and moved afterwards, so its parts
    // travel with it to the final position.
    Engine::SceneObject* obj = Instantiate(prefab, Engine::Vector3::Zero());
    if (!obj) return nullptr;
    Section* section = obj->GetComponent<Section>();
    if (section) section->Setup(GetCoreDef(), debugIsGroundVisible, openStartPos, createEnd);
    obj->GetTransform().SetPosition(position);
    return section;
}

void CoreController::CreateSectionInstances() {
    CurrentSectionInstances.clear();
    if (currentLevelPrefabs.empty()) return;
    // Endless mode builds a single section, closed at the start and without an end, since progress
    // there comes from moving the character.
    if (!levelDesignMode) {
        if (Section* s = CreateSection(currentLevelPrefabs[size_t(CurrentSectionIndex)],
                                       Engine::Vector3::Zero(), false, false))
            CurrentSectionInstances.push_back(Engine::ComponentHandle<Section>(s));
        return;
    }
    // The cursor is the position of the last end tile placed so far. It starts at the origin and
    // each section is attached after it.
    Engine::Vector3 cursor = Engine::Vector3::Zero();
    const size_t n = currentLevelPrefabs.size();
    for (size_t i = 0; i < n; ++i) {
        const bool notLast = i + 1 < n;
        // The first section's start stays closed and the last gets no end: of three sections, the
        // flags are (false, true), (true, true) and (true, false).
        Section* s = CreateSection(currentLevelPrefabs[i], cursor, i != 0, notLast);
        // A prefab that yields no section adds no entry and leaves the cursor alone, so later
        // indices count the instances made, not the prefabs.
        if (!s) continue;
        GroundGenerator* g = s->Ground();
        if (notLast && g)
            if (TransitionZone* zone = g->GetTransitionZone()) {
                zone->SetOpenNext(false);
                zone->SetOpenPrevious(true);
            }
        Engine::Transform& t = s->GetTransform();
        if (g) {
            // Shifts the section so that its start tile lands one tile beyond the cursor. Along
            // forward, with the cursor at 40, the start tile at 30 and tiles of 4, the section
            // goes to 40 + (40 - 30) + 4 = 54 and its start tile to 44.
            if (Engine::SceneObject* start = g->StartPos.Get())
                t.SetPosition(cursor + (t.Position() - start->GetTransform().Position()) +
                              Engine::Vector3::Forward() * g->TileSize());
        }
        CurrentSectionInstances.push_back(Engine::ComponentHandle<Section>(s));
        // Read after the shift above, so the next section continues from where this end tile
        // finally stands.
        if (g)
            if (Engine::SceneObject* end = g->EndPos.Get()) cursor = end->GetTransform().Position();
    }
}

void CoreController::SetupPlayer() {
    const CoreDef* core = GetCoreDef();
    // The skin's template comes first, then the one set on this component, then the core
    // definition's.
    Engine::TemplateRef prefab =
        playerSkinDef && playerSkinDef->prefab ? playerSkinDef->prefab : playerPrefab;
    if (!prefab && core && core->player) prefab = core->player->prefab;
    Engine::SceneObject* character = Instantiate(prefab, Engine::Vector3::Zero());
    playerObject = character ? character->Handle() : Engine::ObjectHandle();
    if (!character) {
        Engine::Log::ErrorIn(Object().Path(), "no player template for the run");
        return;
    }
    // Subscribed with the run's lifetime, so that Cleanup() ends both callbacks together with the
    // character.
    if (TransitionHandler* handler = PlayerTransitionHandler()) {
        handler->levelDesignMode = levelDesignMode;
        handler->onReachTransitionReachedFull.Subscribe(runLifetime, [this] { ReachEnd(); });
        handler->onReachTransitionPassed.Subscribe(runLifetime, [this] { PassEnd(); });
    }
    LinkPlayerCreated();

    GroundGenerator* g = CurrentGround();
    Engine::SceneObject* start = g ? g->StartPos.Get() : nullptr;
    // Without a start tile the character stands at the origin. The section must already exist by
    // now, since both the position and the first transition zone come from it.
    character->GetTransform().SetPosition(start ? start->GetTransform().Position() : Engine::Vector3::Zero());
    if (TransitionHandler* handler = PlayerTransitionHandler())
        handler->SetTransitionZone(g ? g->GetTransitionZone() : nullptr);
}

// ---- play

void CoreController::EnterStarted() {
    // This state is entered at the start, after each section transition and on a revive. The check
    // keeps the run's opening steps out of the later sections.
    if (CurrentSectionIndex == 0) {
        Engine::Log::Info("Enter Game");
        StartTime = GameTime();
        if (Player* p = CurrentPlayer.Get()) p->Go();
        LinkStartFirstStage();
    }
    // Ends the magnet that OnStageCompleted() switched on for the way to the transition.
    SetPlayerMagnet(false);
    if (levelDesignMode) {
        // The start tile's south collider was passable while the character came in; as a solid
        // collider it now closes the way back.
        if (GroundGenerator* g = CurrentGround())
            if (Engine::SceneObject* start = g->StartPos.Get())
                if (auto* tile = start->GetComponent<GroundPrefab>())
                    if (Engine::SceneObject* south = tile->southCollider.Get())
                        GroundParts::SetTrigger(*south, false);
        StagesController* stages = stagesController.Get();
        // After a revive with the stage already completed, the next section must stay visible,
        // because the way into it is open.
        if (stages && stages->CurrentStageCompleted)
            ShowSections({CurrentSectionIndex, CurrentSectionIndex + 1});
        else
            ShowSections({CurrentSectionIndex});
    }
}

void CoreController::ShowSections(std::initializer_list<int32_t> indices) {
    if (CurrentSectionInstances.empty() || !levelDesignMode) return;
    for (size_t i = 0; i < CurrentSectionInstances.size(); ++i) {
        Section* s = CurrentSectionInstances[i].Get();
        if (!s) continue;
        // Indices without an instance simply match nothing, so callers may pass the current index
        // plus one in the last section: {2, 3} of three sections shows just index 2.
        const bool shown = std::find(indices.begin(), indices.end(), int32_t(i)) != indices.end();
        s->Object().SetActive(shown);
    }
}

Section* CoreController::CurrentSection() const {
    if (CurrentSectionInstances.empty()) return nullptr;
    const int32_t last = int32_t(CurrentSectionInstances.size()) - 1;
    // In endless mode the index keeps rising while there is one instance: index 4 is clamped to 0
    // and still gives that section.
    const int32_t index = std::clamp(CurrentSectionIndex, 0, last);
    return CurrentSectionInstances[size_t(index)].Get();
}

GroundGenerator* CoreController::CurrentGround() const {
    Section* s = CurrentSection();
    return s ? s->Ground() : nullptr;
}

TransitionHandler* CoreController::PlayerTransitionHandler() const {
    Engine::SceneObject* character = PlayerObject();
    return character ? character->GetComponentInChildren<TransitionHandler>(true) : nullptr;
}

// ---- stages and sections

void CoreController::OnStageCompleted() {
    TransitionHandler* handler = PlayerTransitionHandler();
    // Once the transition is open, another completion signal is ignored, so no second zone or
    // chest appears.
    if (handler && handler->canTransition) return;
    if (!levelDesignMode) {
        LinkStopSpawner(false);
        // Protects the character during the endless transition; EnterSectionTransition() lifts it
        // when the next stage starts.
        SetPlayerGodMode(true);
    }
    ShowSections({CurrentSectionIndex, CurrentSectionIndex + 1});
    // Has to come before SetReady() below: in endless mode this call creates the zone that the
    // handler then returns.
    SpawnTransitionZone();
    if (handler) handler->canTransition = true;
    SetPlayerMagnet(true);
    if (handler)
        if (TransitionZone* zone = handler->GetTransitionZone()) zone->SetReady();
}

void CoreController::SpawnTransitionZone() {
    const CoreDef* core = GetCoreDef();
    if (!core) return;
    if (levelDesignMode) {
        GroundGenerator* g = CurrentGround();
        TransitionZone* zone = g ? g->GetTransitionZone() : nullptr;
        if (!zone) return;
        StagesController* stages = stagesController.Get();
        // The chest is worth the stage's kill target and lies one tile beyond the zone. Endless
        // mode has no chest and pays the same amount in ReachEnd().
        const int32_t qty = stages && stages->CurrentStage ? stages->CurrentStage->aiKillCount : 0;
        const Engine::Vector3 at =
            zone->GetTransform().Position() + Engine::Vector3::Forward() * g->TileSize();
        LinkSpawnPickup(core->transitionChest, at, qty);
        return;
    }
    Engine::SceneObject* character = PlayerObject();
    if (!character) return;
    Engine::SceneObject* zoneObj = Instantiate(core->transitionZoneInfinitePrefab, Engine::Vector3::Zero());
    if (!zoneObj) return;
    // The zone appears right at the character, who is held there with a speed ratio of 0 until
    // ReachEnd() sets it back to 1.
    zoneObj->GetTransform().SetPosition(character->GetTransform().Position());
    if (TransitionHandler* handler = PlayerTransitionHandler()) {
        handler->SetTransitionZone(zoneObj->GetComponentInChildren<TransitionZone>(true));
        handler->SetEnabled(false);
    }
    SetPlayerSpeedRatio(0);
}

void CoreController::ReachEnd() {
    GameStateType* state = gameStateMachine->CurrentState();
    // A character can still touch a zone after the victory; neither this method nor PassEnd() may
    // then start another section.
    if (!state || state == &GS_WON) return;
    if (levelDesignMode) {
        if (GroundGenerator* g = CurrentGround())
            if (TransitionZone* zone = g->GetTransitionZone()) {
                zone->SetOpenNext(true);
                zone->SetOpenPrevious(true);
            }
        const int32_t n = int32_t(CurrentSectionInstances.size());
        // The last section has no end and so no zone to open. Of three sections, index 0 opens the
        // zone of section 1 (1 < 2), while index 1 skips section 2 (2 < 2 fails).
        if (CurrentSectionIndex + 1 < n - 1)
            if (Section* next = CurrentSectionInstances[size_t(CurrentSectionIndex + 1)].Get())
                if (GroundGenerator* ng = next->Ground())
                    if (TransitionZone* nz = ng->GetTransitionZone()) nz->SetOpenPrevious(true);
    } else {
        StagesController* stages = stagesController.Get();
        const int32_t amount = stages && stages->CurrentStage ? stages->CurrentStage->aiKillCount : 0;
        currenciesController->WinCurrency(amount, PlayerObject());
        SetPlayerSpeedRatio(1);
    }
}

void CoreController::PassEnd() {
    GameStateType* state = gameStateMachine->CurrentState();
    if (!state || state == &GS_WON) return;
    const size_t next = size_t(CurrentSectionIndex) + 1;
    // Closes the far exit of the section being entered, so that it stays shut until its own stage
    // is completed.
    if (next < CurrentSectionInstances.size())
        if (Section* s = CurrentSectionInstances[next].Get())
            if (GroundGenerator* g = s->Ground())
                if (TransitionZone* zone = g->GetTransitionZone()) zone->SetOpenNext(false);
    EndSection();
}

void CoreController::EndSection() {
    // Leaving the started state also cancels the character's input. Listeners of
    // onSectionCompleted already find the ending state, whose timer has begun.
    gameStateMachine->SetState(&GS_SECTION_ENDING);
    onSectionCompleted.Raise();
}

void CoreController::NextSection() {
    gameStateMachine->SetState(&GS_SECTION_TRANSTION);
}

void CoreController::EnterSectionTransition() {
    // Raised before anything else, so the listeners of onSectionChanged and all lookups below
    // already see the new section, even when the run is about to be won.
    CurrentSectionIndex += 1;
    onSectionChanged.Raise();
    StagesController* stages = stagesController.Get();
    // With three stages, index 3 still continues and index 4 wins. Win() changes the state from
    // within this start action, so the method must return without preparing another section.
    if (stages && int32_t(stages->StagesList.size()) < CurrentSectionIndex) {
        Win();
        return;
    }
    if (levelDesignMode) {
        const size_t prev = size_t(CurrentSectionIndex - 1);
        if (prev < CurrentSectionInstances.size())
            if (Section* s = CurrentSectionInstances[prev].Get())
                if (GroundGenerator* g = s->Ground())
                    if (TransitionZone* zone = g->GetTransitionZone()) zone->SetOpenPrevious(false);
        if (TransitionHandler* handler = PlayerTransitionHandler()) {
            GroundGenerator* g = CurrentGround();
            // From now on the handler has to watch the new section's zone; it gets null where
            // there is none, as after a section without an end.
            handler->SetTransitionZone(g ? g->GetTransitionZone() : nullptr);
        }
        LinkSetLevelDesignSpawnPositions();
    } else {
        if (Engine::SceneObject* character = PlayerObject()) {
            Engine::Transform& t = character->GetTransform();
            // The order matters: the character jumps first, then the camera is set up again to
            // snap to it instead of gliding 200 units, and the map is cleared and generated anew.
            t.SetPosition(t.Position() + Engine::Vector3::Forward() * kEndlessSectionJump);
            if (TransitionHandler* handler = PlayerTransitionHandler())
                if (handler->fxInfiniteOnTransition)
                    if (Engine::SceneObject* fx =
                            Instantiate(handler->fxInfiniteOnTransition, Engine::Vector3::Zero()))
                        fx->GetTransform().SetPosition(t.Position());
        }
        if (CamController* c = cam.Get()) c->Setup(PlayerObject());
        if (MapGenerator* m = map.Get()) {
            m->CleanGrounds();
            m->GenerateGrounds();
        }
    }
    if (Player* p = CurrentPlayer.Get()) p->ComeBackPets();
    // On the last stage there is no next one to start, so the stage and its spawning stay as they
    // are.
    if (stages && !stages->IsLastStage()) {
        stages->NextStage();
        LinkStartStage();
        SetPlayerGodMode(false);
    }
}

// ---- end of the run

void CoreController::Win() {
    // Several paths lead to a victory, such as the final boss and the section count. Repeated
    // calls stop here, so EnterWon() and its effects run once per victory.
    if (gameStateMachine->CurrentState() == &GS_WON) return;
    gameStateMachine->SetState(&GS_WON);
}

void CoreController::TryWin() {
    if (IsLevelCleared()) Win();
}

bool CoreController::IsLevelCleared() const {
    return LinkNoLivingEnemy();
}

void CoreController::EnterWon() {
    SetPlayerMagnet(true);
    if (Player* p = CurrentPlayer.Get()) p->OnWin();
    if (Engine::SceneObject* character = PlayerObject())
        if (auto* win = character->GetComponentInChildren<WinHandler>(true)) win->DidWin();
    const CoreDef* d = def ? def.Get() : GetCoreDef();
    if (d && d->finalCopter)
        if (Engine::SceneObject* copterObj = Instantiate(d->finalCopter, Engine::Vector3::Zero()))
            if (auto* copter = copterObj->GetComponent<FinalCopter>()) {
                // The routine runs on over many frames and may outlast this controller, so the
                // callback holds a handle and does nothing once the controller is gone. onGameWon
                // is raised from that callback, not on entering the state.
                Engine::ComponentHandle<CoreController> self(this);
                copter->StartRoutine(copter->MainRoutine(playerObject, [self] {
                    if (CoreController* c = self.Get()) {
                        c->onGameWon.Raise();
                        if (CamController* camera = c->cam.Get()) camera->Won();
                        Engine::Log::Info("Copter done");
                    }
                }));
            }
    Engine::Log::Info("VICTORY");
    LinkStopSpawner(true);
    // The next warm-up, even of the same level index, then builds a different layout.
    currentLevelSeed = globalRandom->Next();
}

void CoreController::GameOver() {
    gameStateMachine->SetState(&GS_GAME_OVER);
}

void CoreController::EnterGameOver() {
    Engine::Log::Info("GAME OVER");
    onGameOver.Raise();
}

void CoreController::Respawn() {
    // Listeners act before play resumes. The character is respawned after the state change, so
    // EnterStarted() has already restored the sections and switched off the magnet.
    onRevive.Raise();
    gameStateMachine->SetState(&GS_STARTED);
    if (Player* p = CurrentPlayer.Get()) p->Respawn();
    RespawnCount += 1;
}

// ---- counters

void CoreController::IncScore(int32_t inc, Engine::SceneObject* obj, ScoreType type) {
    Score += inc;
    onScore.Raise(inc, obj, type);
}

void CoreController::RegisterAiToKill(AI* ai) {
    if (!ai) return;
    LinkRegisterAiToKill(ai);
    // Counted per registration, for the whole level; a null enemy changes nothing.
    AiToKillLevel += 1;
    onAiRegistered.Raise(*ai);
}

void CoreController::OnKillAi(AI* ai) {
    // A kill without an enemy object still counts for score, level and stage, but it raises no
    // onAiKilled and drops no key.
    if (ai) onAiKilled.Raise(*ai);
    LinkSpecialAttackOnKill(ai);
    Engine::SceneObject* aiObj = ai ? &ai->Object() : nullptr;
    IncScore(1, aiObj, ScoreType::DEFAULT_SCORE);
    LinkDropPickups(ai);
    AiKilledLevel += 1;
    StagesController* stages = stagesController.Get();
    // The stage counts the kill before the boss check below, so the very kill that completes the
    // last stage can bring the boss.
    if (stages) stages->OnAiKilled();
    onKillCountChanged.Raise();
    if (stages && stages->IsLastStage() && stages->CurrentStageCompleted)
        if (AILevelSpawner* spawner = aiLevelSpawner.Get()) spawner->SpawnBoss();
    if (IChestRoomHook* chest = ChestRoom())
        if (chest->ShouldSpawnKeyOnKill())
            if (aiObj) LinkSpawnPickup(chest->KeyPrefab(), aiObj->GetTransform().Position(), -1);
    if (ai && ai->finalBoss) {
        // Both rewards are paid at the boss's position before the state changes: the run currency
        // by the stage's kills, the city currency by the level's definition, or 0 without one.
        currenciesController->WinCurrency(stages ? stages->CurrentAiKilled : 0, aiObj);
        currenciesController->WinCityCurrency(CurrentLevelDef ? CurrentLevelDef->gameCityCurRewards : 0,
                                              aiObj);
        Win();
    }
}

void CoreController::OnCatchPickup(Pickup* p) {
    if (p) onPickupCaught.Raise(*p);
    LinkCatchPickup(p);
}

void CoreController::WinGameOverCurrencies() {
    // A lost run pays one unit of city currency per kill on the level, so 37 kills give 37. It
    // must be called before the next warm-up resets the count.
    currenciesController->WinCityCurrency(AiKilledLevel, nullptr);
}

// ---- queries and test switches

IInputsListener* CoreController::GetCurrentInputsListener() const {
    GameStateType* state = gameStateMachine->CurrentState();
    // CreateStates() gives a listener function to GS_STARTED alone, so input has no receiver in
    // the other states set up there.
    if (!state || !state->getInputsListenerFunc) return nullptr;
    return state->getInputsListenerFunc();
}

int32_t CoreController::GetLevelRewardsPending() const {
    return LinkLevelRewardsPending();
}

bool CoreController::CanWinItem(const std::string& itemName) const {
    // One item name depends on the character's health; every other item can be won at any time.
    if (itemName != item_only_hurt) return true;
    return LinkIsPlayerHurt();
}

void CoreController::SetGodMode(bool on) {
    // Stored so that the next warm-up can apply it again. The game's own protection during
    // transitions calls SetPlayerGodMode() directly and leaves this switch untouched.
    DebugGodMode = on;
    SetPlayerGodMode(on);
}

void CoreController::SetFireModeMax(bool on) {
    // Without a character just the flag is kept, and EnterWarmup() hands it to the next one.
    DebugFireModeMax = on;
    if (Player* p = CurrentPlayer.Get())
        if (SpecialAttackHandler* handler = p->specialAttackController.Get()) handler->ForceAtMax = on;
}

void CoreController::ApplyDebug() {
    // Brings the character in line with the two fields after they were changed directly rather
    // than through the setters.
    SetGodMode(DebugGodMode);
    SetFireModeMax(DebugFireModeMax);
}

IChestRoomHook* CoreController::ChestRoom() const {
    // The cast gives null both for an empty handle and for a component that is no chest room, so
    // callers need a single null check.
    return dynamic_cast<IChestRoomHook*>(chestRoomController.Get());
}

AmbianceController* CoreController::Ambiance() const {
    // The controller set on this component comes first, then the shared instance; null when there
    // is neither.
    if (AmbianceController* a = ambianceController.Get()) return a;
    return AmbianceController::Instance();
}

} // namespace Wavecity
