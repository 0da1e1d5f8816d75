#pragma once
// The spine of a run: its state machine, the seed the level is built from, the section instances,
// the run's counters and the wiring between the character, the spawner, the stages, the pickups and
// the end-of-run events. The application drives it with Warmup then Go.
#include "engine/core/Event.h"
#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"
#include "engine/scene/SceneEvent.h"
#include "gamecore/RunState.h"
#include "publisher/AdsConfiguration.h"
#include "run/GameStateType.h"
#include "toolkit/random/Random.h"

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Wavecity {

class AI;
class AILevelSpawner;
class AISpawnPositionLogicInfinite;
class AISpawnPositionLogicLevelDesign;
class AmbianceController;
class CamController;
class CoreCurrenciesController;
class IChestRoomHook;
class IInputsListener;
class ItemDef;
class SpecialAttackDef;
class MapGenerator;
class Pet;
class PetDef;
class PlayerSkinDef;
class WeaponDef;
class Pickup;
class PickupsController;
class Player;
class Section;
class StagesController;
class TransitionHandler;
class GroundGenerator;
struct LevelDef;
struct PendingBuffData;

class CoreController : public RunState {
    WAVECITY_COMPONENT(CoreController)
public:
    enum class ScoreType : int32_t { DEFAULT_SCORE = 0 };

    // ---- set in the scene
    Engine::AssetRef<CoreDef> def;
    Engine::ComponentHandle<CamController> cam;
    Engine::ComponentHandle<PickupsController> pickupController;
    // A component implementing IChestRoomHook; optional.
    Engine::ComponentHandle<Engine::Component> chestRoomController;
    Engine::ObjectHandle dynamicCont;
    Engine::ComponentHandle<AILevelSpawner> aiLevelSpawner;
    Engine::ComponentHandle<AISpawnPositionLogicInfinite> spawnPositionLogicInfinite;
    Engine::ComponentHandle<AISpawnPositionLogicLevelDesign> spawnPositionLogicLevelDesign;
    Engine::ComponentHandle<StagesController> stagesController;
    // The scene's ambiance controller; when empty the single instance is used.
    Engine::ComponentHandle<AmbianceController> ambianceController;
    // The character template when no skin is chosen; when empty, the core definition's default
    // player template.
    Engine::TemplateRef playerPrefab;

    Engine::SceneEvent<> onWarmup, onGameStarted, onRevive, onGameWon, onGameOver, onSectionCompleted,
        onSectionChanged;
    Engine::SceneEvent<int32_t, Engine::SceneObject*, ScoreType> onScore;

    // ---- run state
    Engine::Event<> onKillCountChanged;
    // Every enemy the run counts to kill (spawned, placed in a section or split off), each kill, and
    // each pickup caught (before it gives what it gives).
    Engine::Event<AI&> onAiRegistered;
    Engine::Event<AI&> onAiKilled;
    Engine::Event<Pickup&> onPickupCaught;
    // Raised as a warm-up receives the run's buff record, before anything reads it.
    Engine::Event<PendingBuffData&> onBuffRecordReceived;
    std::vector<Engine::ComponentHandle<Section>> CurrentSectionInstances;
    int32_t CurrentSectionIndex = 0;
    int64_t Score = 0;
    int64_t CurrentLevelIdx = 0;
    const LevelDef* CurrentLevelDef = nullptr;
    Engine::ComponentHandle<Player> CurrentPlayer;
    int32_t AiToKillLevel = 0;
    int32_t AiKilledLevel = 0;
    int32_t RespawnCount = 0;
    Engine::ComponentHandle<Pet> CurrentPet;
    float StartTime = 0;
    std::string item_only_hurt = "heal";
    Engine::ComponentHandle<MapGenerator> map;
    // Currencies won in this run; made with the controller.
    std::unique_ptr<CoreCurrenciesController> currenciesController;
    std::vector<Engine::TemplateRef> debugForcedLevel;
    // The interstitial pacing last handed to the publisher; none at first.
    std::optional<AdConfiguration> currentAdConfiguration;
    int32_t currentLevelSeed = 0;
    bool debugIsGroundVisible = true;
    bool DebugGodMode = false;
    bool DebugFireModeMax = false;

    GameStateType GS_PRE_WARMUP{"GS_PRE_WARMUP"}, GS_WARMUP{"GS_WARMUP"}, GS_STARTED{"GS_STARTED"},
        GS_SECTION_ENDING{"GS_SECTION_ENDING"}, GS_SECTION_TRANSTION{"GS_SECTION_TRANSTION"},
        GS_WON{"GS_WON"}, GS_GAME_OVER{"GS_GAME_OVER"};

    CoreController();
    ~CoreController() override;

    // ---- driven by the application
    void PreWarm(int64_t levelIdx);
    // `buffData` may be null (no pending buffs).
    void Warmup(int64_t levelIdx, std::shared_ptr<PendingBuffData> buffData);
    void Go();
    void Restart();
    // The player's choices, used from the next warm-up on: the skin (its template is the
    // character's), the pet (none for no pet), the base weapon (its arm item puts it in the hands)
    // and the owned weapons beside it, the only weapons level-ups then offer, with the one won last.
    void SetPlayerSkin(const PlayerSkinDef* skin) { playerSkinDef = skin; }
    void SetPet(const PetDef* pet) { petDef = pet; }
    void SetUnlockedWeaponsDef(const WeaponDef* baseWeapon, std::vector<const WeaponDef*> weapons,
                               const WeaponDef* lastReward);
    const std::vector<const WeaponDef*>& UnlockedWeaponsDef() const { return unlockedWeaponsDef; }
    const WeaponDef* LastRewardWeaponDef() const { return lastRewardWeaponDef; }
    const WeaponDef* BaseWeaponDef() const { return baseWeaponDef; }
    const PlayerSkinDef* PlayerSkin() const { return playerSkinDef; }
    const PetDef* PetDefinition() const { return petDef; }
    const SpecialAttackDef* SpecialAttack() const { return attackDef; }
    // The special attack of the run (kept for the next warm-up, and handed to the character at once
    // when one exists).
    void SetSpecialAttack(const SpecialAttackDef* attack);
    void ToggleGround(bool enabled);
    // No effect: the weapons reach the run through SetUnlockedWeaponsDef.
    void SetWeapon(const WeaponDef* /*weapon*/) {}
    void ResetData() {}

    // ---- run operations
    void Respawn();
    IInputsListener* GetCurrentInputsListener() const override;
    // In the started state.
    bool IsPlaying() const override { return CurrentState() == &GS_STARTED; }
    int32_t GetLevelRewardsPending() const;
    // False for the item offered to hurt players while the player is at full health, and, once the
    // meta game handed the run its weapons, for the weapon items of weapons the player does not own.
    bool CanWinItem(const std::string& itemName) const;
    bool CanWinItem(const ItemDef& item) const;
    bool IsLevelCleared() const;
    void TryWin();
    void Win();
    void GameOver();
    void WinGameOverCurrencies();
    void IncScore(int32_t inc, Engine::SceneObject* obj, ScoreType type);
    void SetGodMode(bool on);
    void SetFireModeMax(bool on);
    void ApplyDebug();
    // The section being played; null when there is none.
    Section* CurrentSection() const;
    const std::vector<Engine::TemplateRef>& CurrentLevelPrefabs() const { return currentLevelPrefabs; }

    // Kill counting: registered enemies count a kill when destroyed other than hard.
    void RegisterAiToKill(AI* ai);
    void OnKillAi(AI* ai);
    void OnCatchPickup(Pickup* p);
    void OnStageCompleted();
    void ReachEnd();
    void PassEnd();
    void EndSection();
    void NextSection();
    // Activates exactly the section instances whose index is listed (level-design mode).
    void ShowSections(std::initializer_list<int32_t> indices);
    void SpawnTransitionZone();

    // ---- queries
    GameStateMachine& StateMachine() { return *gameStateMachine; }
    const GameStateMachine& StateMachine() const { return *gameStateMachine; }
    GameStateType* CurrentState() const { return gameStateMachine->CurrentState(); }
    // The layout of the current run, read from MAP_LEVEL_DESIGN at each warm-up.
    bool IsLevelDesign() const { return levelDesignMode; }
    Toolkit::Random& GlobalRandom() { return *globalRandom; }
    CoreCurrenciesController* Currencies() const;
    IChestRoomHook* ChestRoom() const;
    AmbianceController* Ambiance() const;
    Engine::SceneObject* DynamicContainer() const { return dynamicCont.Get(); }
    // The character's object of the run (whatever components its template carries).
    Engine::SceneObject* CurrentPlayerObject() const { return playerObject.Get(); }
    // The final boss template drawn at the last warm-up; empty when the pool had none.
    const Engine::TemplateRef& CurrentBossPrefab() const { return bossPrefab; }
    float GameTime() const;

    void VisitFields(Engine::FieldVisitor& v) override;

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    void CreateStates();
    void Cleanup();
    void EnterWarmup();
    void EnterStarted();
    void EnterSectionTransition();
    void EnterWon();
    void EnterGameOver();
    void CreateSectionInstances();
    Section* CreateSection(const Engine::TemplateRef& prefab, const Engine::Vector3& position,
                           bool openStartPos, bool createEnd);
    void SetupPlayer();
    void SetupPet();
    void SetupEnemies();
    void TryUpdateAdsConfiguration();
    Engine::SceneObject* Instantiate(const Engine::TemplateRef& prefab, const Engine::Vector3& position);
    Engine::SceneObject* PlayerObject() const { return playerObject.Get(); }
    TransitionHandler* PlayerTransitionHandler() const;
    GroundGenerator* CurrentGround() const;
    const CoreDef* RunDef();

    // ---- calls into the character, the enemies, the pickups and the weapons
    // (CoreControllerLinks.cpp)
    void LinkPlayerCreated(); // Setup, subscriptions, special attack, pickups set-up, god mode
    void SetPlayerSpeedRatio(float ratio);
    void SetPlayerMagnet(bool on);
    void SetPlayerGodMode(bool on);
    void LinkHandAttackDef();
    void LinkSpecialAttackOnKill(AI* ai);
    void LinkSetupPet();
    void LinkSetupEnemies(const Engine::TemplateRef& bossPrefab);
    void LinkStartFirstStage(); // enemies released, bosses of the section, waves from the first
    void LinkStartStage();      // waves of the next stage, with delay
    void LinkStopSpawner(bool clearAis);
    void LinkSetLevelDesignSpawnPositions();
    void LinkSpawnPickup(const Engine::TemplateRef& prefab, const Engine::Vector3& position, int32_t qty);
    void LinkDropPickups(AI* ai);
    void LinkRegisterAiToKill(AI* ai);
    int32_t LinkLevelRewardsPending() const;
    bool LinkIsPlayerHurt() const;
    bool LinkNoLivingEnemy() const;
    void LinkCatchPickup(Pickup* p);
    void CreateCurrencies();
    void LinkVisitFields(Engine::FieldVisitor& v);
    void LinkSetCurrenciesDef();
    void LinkSubscribeSpawner();

    Engine::ObjectHandle playerObject;
    Engine::TemplateRef bossPrefab;
    const SpecialAttackDef* attackDef = nullptr;
    const PlayerSkinDef* playerSkinDef = nullptr;
    const PetDef* petDef = nullptr;
    std::vector<const WeaponDef*> unlockedWeaponsDef;
    const WeaponDef* lastRewardWeaponDef = nullptr;
    const WeaponDef* baseWeaponDef = nullptr;
    std::vector<Engine::TemplateRef> currentLevelPrefabs;
    std::unique_ptr<Toolkit::Random> globalRandom;
    std::unique_ptr<GameStateMachine> gameStateMachine;
    // The buffs carried from run to run, shared with their owner (the application) and the character.
    std::shared_ptr<PendingBuffData> pendingBuffData;
    bool levelDesignMode = true;
    bool created = false;
    Engine::Lifetime runLifetime; // subscriptions to the run's objects, ended by every clean-up
};

} // namespace Wavecity
