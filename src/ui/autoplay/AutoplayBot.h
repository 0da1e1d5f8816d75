#pragma once
// The built-in player. Each few frames it looks around the character and picks a direction (see
// AutoplaySteering.h), which it writes into the input model as scripted steering, the way a stick
// would. It releases the special attack with its key when charged, taps the level-up card its rule
// prefers once the cards have stopped spinning, and taps the revive once when it is offered.
#include "engine/math/Vector.h"
#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"
#include "ui/autoplay/AutoplaySteering.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Engine {
class Canvas;
class Collider;
class InputState;
class Widget;
} // namespace Engine

namespace Wavecity {

class BossWarningZone;
class CoreController;
class GroundGenerator;
class ItemDef;
class Player;
class UILevelUp;
class UIGameOver;
class UIItemChest;

class AutoplayBot : public Engine::Component {
    WAVECITY_COMPONENT(AutoplayBot)
public:
    // ---- tuning
    // Frames between two steering choices.
    int32_t decisionFrames = 3;
    // How far the bot looks for enemies, strikes and pickups.
    float senseRadius = 16;
    int32_t revivesAllowed = 1;
    // Real seconds the bot waits before tapping a card or the revive, as a person would.
    float tapDelay = 0.25f;
    SteeringTuning tuning;

    Engine::ComponentHandle<CoreController> core;
    Engine::ComponentHandle<UILevelUp> levelUp;
    Engine::ComponentHandle<UIGameOver> gameOver;
    Engine::ComponentHandle<UIItemChest> itemChest;

    // ---- what it did (the debug panel, tests)
    SteeringChoice lastChoice;
    int32_t itemsChosen = 0;
    int32_t specialReleases = 0;
    int32_t revivesUsed = 0;
    int32_t taps = 0;

    // Not owned. The canvas is where its taps land (the level-up cards, the revive button).
    void Bind(Engine::InputState* input, Engine::Canvas* canvas);
    // The card the rule takes among `offer`: a heal when hurt, else a new weapon, else an upgrade of
    // an owned weapon, else the first; -1 for an empty offer.
    static int32_t ChooseItem(const std::vector<const ItemDef*>& offer, const Player* player);
    // Fills `scene` from the run around `player` (enemies, strikes, pickups, walls, goal).
    void Sense(const Player& player, SteeringScene& scene);
    std::string DebugText() const;
    // Where to head for `target` along the section's floor: the centre of the next tile on the way
    // when the two stand on different tiles with a way between them; nothing when they share a tile or
    // either is off the floor (the straight line then). `pathLength` receives the tiles to go.
    std::optional<Engine::Vector2> Waypoint(Engine::Vector2 from, Engine::Vector2 target,
                                            int32_t* pathLength = nullptr);

    void VisitFields(Engine::FieldVisitor& v) override;

protected:
    void Update() override;
    void OnDisable() override;

private:
    Player* PlayerOf() const;
    void Steer(Player& player);
    void HandleLevelUp();
    void HandleGameOver();
    void HandleItemChest();
    void HandleSpecialAttack(Player& player);
    // A touch down on the widget's centre now, and its release on a later frame.
    bool Tap(Engine::Widget& widget);
    void StopSteering();
    std::optional<Engine::Vector2> Goal(const Player& player) const;

    // The floor of the level, as a grid of walkable tiles (rebuilt for each level): tile centres and,
    // per tile, its neighbours north, south, east and west (-1: wall).
    void RefreshFloor();
    int32_t TileAt(Engine::Vector2 p) const;
    // The section being played, as numbered in the floor plan; -1 without a plan.
    int32_t CurrentFloorSection();
    Engine::ComponentHandle<GroundGenerator> floorGround;
    std::vector<Engine::Vector2> floorTiles;
    std::vector<std::array<int32_t, 4>> floorLinks;
    std::vector<int32_t> floorSection;
    std::vector<int32_t> floorPrevious, floorQueue;
    float floorTileSize = 0;
    size_t floorSections = 0;

    Engine::InputState* input = nullptr;
    Engine::Canvas* canvas = nullptr;
    SteeringScene scene;
    std::array<Engine::Collider*, 64> hits{};
    std::vector<Engine::ComponentHandle<BossWarningZone>> warnings;
    std::vector<BossWarningZone*> warningScratch;
    std::vector<const ItemDef*> offerScratch;
    int32_t frame = 0;
    bool tapHeld = false;
    Engine::Vector2 tapAt;
    bool levelUpTapped = false;
    bool pulseAfterRevive = false;
    bool spaceHeld = false;
    double waitSince = -1;
    // Getting unstuck: the last place that counted as progress and a detour under way.
    Engine::Vector2 progressPoint;
    double progressTime = 0;
    double detourUntil = -1;
    Engine::Vector2 detourDirection;
    int32_t detours = 0;
};

} // namespace Wavecity
