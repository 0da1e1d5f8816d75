/*
 * Plays a run by reading the scene and writing into the input model. Update first releases the
 * touch or key pressed on an earlier frame, then deals with the open panels, and steers while the
 * run is in its started state with no input blocker. Steering refills a scene of goals, dangers,
 * pickups and walls every few frames and lets ChooseSteering pick a direction, with a sideways
 * detour when the character stops advancing. Routes round walls come from a tile graph of the
 * level's floor, rebuilt when the level's ground or section count changes.
 */
#include "ui/autoplay/AutoplayBot.h"

#include "enemies/AI.h"
#include "enemies/AIManager.h"
#include "enemies/BossWarningZone.h"
#include "engine/input/InputState.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "engine/ui/ButtonWidget.h"
#include "engine/ui/Canvas.h"
#include "gamecore/InputController.h"
#include "gamecore/Pickup.h"
#include "health/Damageable.h"
#include "levelgen/GroundGenerator.h"
#include "levelgen/Section.h"
#include "levelgen/TransitionZone.h"
#include "player/Player.h"
#include "player/TransitionHandler.h"
#include "player/progress/ItemDef.h"
#include "player/progress/ItemsController.h"
#include "run/CoreController.h"
#include "run/StagesController.h"
#include "ui/levelup/UILevelUp.h"
#include "ui/levelup/UILevelUpItemSlot.h"
#include "ui/screens/UIGameOver.h"
#include "ui/screens/UIItemChest.h"
#include "weapons/SpecialAttackHandler.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>
#include <limits>

namespace Wavecity {

using Engine::Vector2;
using Engine::Vector3;

namespace {

// The bot's finger, apart from the mouse's and the real fingers'.
constexpr int kBotPointerId = 77;
// Seconds without progress before a detour, and the detour's length.
constexpr double kStuckSeconds = 1.2;
constexpr double kDetourSeconds = 0.8;
// How far the character must get from the last progress point for the stuck timer to restart.
// Shuffling about within this distance therefore still counts as being stuck.
constexpr float kProgressDistance = 0.6f;

// Drops the height: world z becomes the plane's y, so distances taken on the result ignore
// differences in level.
Vector2 Flat(const Vector3& v) {
    return {v.x, v.z};
}

// Weight of a pickup in the steering score. Experience grows with its quantity up to a cap: a
// quantity of 5 gives 1.5, and 20 or more gives 3.0, which outweighs the other kinds.
float PickupValue(const Pickup& p) {
    switch (p.type) {
    case PickupType::PT_XP:
        return 1.0f + std::min(2.0f, float(p.qty) * 0.1f);
    case PickupType::PT_BUFF:
        return 0.9f;
    case PickupType::PT_CHEST:
    case PickupType::PT_CHEST_KEY:
        return 1.0f;
    case PickupType::PT_PICKUP_SPAWNER:
        return 1.2f;
    case PickupType::PT_COIN:
    case PickupType::PT_CITY_COIN:
        return 0.6f;
    case PickupType::PT_WEAPON:
        return 0.5f;
    }
    return 0.5f;
}

} // namespace

// Of the steering tuning, just the avoid and pickup radii are visited here; the other weights keep
// their defaults unless code sets them.
void AutoplayBot::VisitFields(Engine::FieldVisitor& v) {
    v.Field("decisionFrames", decisionFrames);
    v.Field("senseRadius", senseRadius);
    v.Field("revivesAllowed", revivesAllowed);
    v.Field("tapDelay", tapDelay);
    v.Field("enemyAvoidRadius", tuning.enemyAvoidRadius);
    v.Field("pickupRadius", tuning.pickupRadius);
    v.Field("core", core);
    v.Field("levelUp", levelUp);
    v.Field("gameOver", gameOver);
    v.Field("itemChest", itemChest);
}

// Until this is called there is no input: steering and taps do nothing, and the revive and
// level-up handlers fall back to calling their panels directly.
void AutoplayBot::Bind(Engine::InputState* in, Engine::Canvas* c) {
    input = in;
    canvas = c;
}

Player* AutoplayBot::PlayerOf() const {
    const CoreController* c = core.Get();
    return c ? c->CurrentPlayer.Get() : nullptr;
}

// Scores the cards and returns an index into the offer, so null entries are skipped without
// shifting the others. Hurt means half health or less: 50 of 100 counts, 51 does not. A heal then
// scores 100, a new weapon 50, an owned weapon 30 and the rest 10; without a player no weapon
// counts as owned. The strict comparison keeps the earliest card on a tie.
int32_t AutoplayBot::ChooseItem(const std::vector<const ItemDef*>& offer, const Player* player) {
    const ItemsController* items = player ? player->Items() : nullptr;
    const Damageable* health = player ? player->damageable.Get() : nullptr;
    const bool hurt = health && health->CurrentHp() * 2 <= health->InitHp();
    int32_t best = -1;
    int32_t bestScore = -1;
    for (size_t i = 0; i < offer.size(); ++i) {
        const ItemDef* item = offer[i];
        if (!item) continue;
        const bool owned = items && items->GetItemHandler(*item);
        int32_t score = 10;
        if (item->weaponPrefab) score = owned ? 30 : 50;
        if (hurt && item->itemName == "heal") score = 100;
        if (score > bestScore) {
            bestScore = score;
            best = int32_t(i);
        }
    }
    return best;
}

// There is a goal once the current stage is completed, unless it is the last one, and the player's
// handler knows a transition zone. The zone's pass point is preferred over the zone's own
// position, because reaching it means crossing the zone.
std::optional<Vector2> AutoplayBot::Goal(const Player& player) const {
    const CoreController* c = core.Get();
    const StagesController* stages = c ? c->stagesController.Get() : nullptr;
    if (!stages || !stages->CurrentStageCompleted || stages->IsLastStage()) return std::nullopt;
    const TransitionHandler* handler = player.transitionHandler.Get();
    const TransitionZone* zone = handler ? handler->GetTransitionZone() : nullptr;
    if (!zone) return std::nullopt;
    const Engine::SceneObject* pass = zone->transitionPointToPass.Get();
    return Flat(pass ? pass->GetTransform().Position() : zone->GetTransform().Position());
}

void AutoplayBot::RefreshFloor() {
    // The level's whole floor, section after section: in level-design mode every section is there from
    // the start, end to end, each end cell (where the transition zone stands) between the last tiles of
    // one section and the first of the next. Endless mode lays open ground as it goes: no floor plan.
    const CoreController* c = core.Get();
    const bool designed = c && c->IsLevelDesign() && !c->CurrentSectionInstances.empty();
    const Section* first = designed ? c->CurrentSectionInstances.front().Get() : nullptr;
    GroundGenerator* ground = first ? first->Ground() : nullptr;
    const size_t sections = designed ? c->CurrentSectionInstances.size() : 0;
    // The plan is kept while the first section's ground and the number of sections stay the same.
    // With no ground, the work is skipped only if the tiles are already gone, so a plan left from
    // an earlier level still gets cleared.
    if (ground == floorGround.Get() && sections == floorSections && (ground || floorTiles.empty())) return;
    floorGround = Engine::ComponentHandle<GroundGenerator>(ground);
    floorSections = sections;
    floorTiles.clear();
    floorLinks.clear();
    if (!ground) return;
    floorTileSize = ground->TileSize();
    floorSection.clear();
    for (size_t s = 0; s < c->CurrentSectionInstances.size(); ++s) {
        const Section* section = c->CurrentSectionInstances[s].Get();
        GroundGenerator* g = section ? section->Ground() : nullptr;
        if (!g) continue;
        for (const Vector3& p : g->GetValidTileWorldPositions()) {
            floorTiles.push_back(Flat(p));
            floorSection.push_back(int32_t(s));
        }
        // The end cell is added as a tile of the section it closes. Without it the graph would
        // have a gap between two sections and no route could cross.
        if (const Engine::SceneObject* end = g->EndPos.Get()) {
            floorTiles.push_back(Flat(end->GetTransform().Position()));
            floorSection.push_back(int32_t(s));
        }
    }
    // Neighbours: a tile's side has a wall exactly when there is no walkable tile beyond it.
    const float near = floorTileSize * 0.25f;
    // Links are found by comparing tile centres pairwise, which is quadratic in the number of
    // tiles but runs once per rebuild. The tolerance is a quarter of a tile: with tiles of 4, a
    // neighbour's centre must lie less than 1 from the point 4 units away.
    floorLinks.assign(floorTiles.size(), {-1, -1, -1, -1});
    const std::array<Vector2, 4> steps{Vector2{0, 1}, Vector2{0, -1}, Vector2{1, 0}, Vector2{-1, 0}};
    for (size_t i = 0; i < floorTiles.size(); ++i)
        for (size_t k = 0; k < 4; ++k) {
            const Vector2 beyond = floorTiles[i] + steps[k] * floorTileSize;
            for (size_t j = 0; j < floorTiles.size(); ++j)
                if (Vector2::Distance(floorTiles[j], beyond) < near) floorLinks[i][k] = int32_t(j);
        }
}

// Refreshes the plan before reading it, so callers need not do so. Tiles exist only when there is
// at least one section, which keeps the upper bound of the clamp at 0 or above.
int32_t AutoplayBot::CurrentFloorSection() {
    RefreshFloor();
    const CoreController* c = core.Get();
    if (!c || floorTiles.empty()) return -1;
    return std::clamp(c->CurrentSectionIndex, 0, int32_t(c->CurrentSectionInstances.size()) - 1);
}

// Index of the first tile whose square contains the point, or -1. Edges are inclusive, so a point
// on the border of two tiles belongs to the one listed first.
int32_t AutoplayBot::TileAt(Vector2 p) const {
    const float half = floorTileSize * 0.5f;
    for (size_t i = 0; i < floorTiles.size(); ++i)
        if (std::abs(p.x - floorTiles[i].x) <= half && std::abs(p.y - floorTiles[i].y) <= half)
            return int32_t(i);
    return -1;
}

// Breadth-first search over the tile links, so the route found has the fewest tiles. The path
// length stays 0 whenever nothing is returned, which callers can read as no route or none needed.
std::optional<Vector2> AutoplayBot::Waypoint(Vector2 from, Vector2 target, int32_t* pathLength) {
    RefreshFloor();
    if (pathLength) *pathLength = 0;
    const int32_t start = TileAt(from);
    int32_t goal = TileAt(target);
    if (goal < 0 && !floorTiles.empty()) {
        // Off the floor (the zone at the end, a pickup on the edge): the nearest tile, when close.
        float best = floorTileSize * 1.5f;
        for (size_t i = 0; i < floorTiles.size(); ++i)
            if (const float d = Vector2::Distance(floorTiles[i], target); d < best)
                best = d, goal = int32_t(i);
    }
    if (start < 0 || goal < 0 || start == goal) return std::nullopt;
    floorPrevious.assign(floorTiles.size(), -1);
    floorQueue.clear();
    floorQueue.push_back(start);
    // The start is its own predecessor, which marks it as visited; -1 means not reached yet.
    floorPrevious[size_t(start)] = start;
    for (size_t head = 0; head < floorQueue.size() && floorPrevious[size_t(goal)] < 0; ++head)
        for (int32_t next : floorLinks[size_t(floorQueue[head])])
            if (next >= 0 && floorPrevious[size_t(next)] < 0) {
                floorPrevious[size_t(next)] = floorQueue[head];
                floorQueue.push_back(next);
            }
    if (floorPrevious[size_t(goal)] < 0) return std::nullopt; // no way there
    // Walks back from the goal to the tile entered straight from the start. For a route 4, 7, 9
    // the walk begins at 9, moves to 7, whose predecessor is the start, and returns the centre of
    // 7 with a length of 2. Start and goal differ at this point, so the walk cannot step past the
    // start.
    int32_t step = goal, length = 1;
    while (floorPrevious[size_t(step)] != start) {
        step = floorPrevious[size_t(step)];
        ++length;
    }
    if (pathLength) *pathLength = length;
    return floorTiles[size_t(step)];
}

// Rebuilds the scene from nothing. The overlap queries share one hit buffer, so the results of
// each must be used up before the next query overwrites them.
void AutoplayBot::Sense(const Player& player, SteeringScene& s) {
    s.Clear();
    const Vector3 at = player.GetTransform().Position();
    s.player = Flat(at);
    s.goal = Goal(player);
    // Round the walls: the goal is the next tile on the way to the point where the zone is passed (in
    // the next section's first tiles, beyond the zone on the section's end); on that tile already, or
    // with no way found, straight to the point.
    if (s.goal) {
        if (std::optional<Vector2> w = Waypoint(s.player, *s.goal)) s.goal = w;
    } else if (const int32_t current = CurrentFloorSection(); current >= 0) {
        // Off the section being played (off the floor, or back in a section already cleared): back onto
        // it, where the fight is.
        const int32_t tile = TileAt(s.player);
        if (tile < 0 || floorSection[size_t(tile)] != current) {
            // Finds the nearest tile by straight distance among those of the current section;
            // tiles of other sections do not count, even when closer.
            float best = std::numeric_limits<float>::infinity();
            for (size_t i = 0; i < floorTiles.size(); ++i) {
                const float d = Vector2::Distance(floorTiles[i], s.player);
                if (floorSection[i] == current && d < best) {
                    best = d;
                    s.home = floorTiles[i];
                }
            }
        }
    }
    const Engine::PhysicsWorld* physics = Engine::PhysicsWorld::Of(GetScene());
    const AIManager* enemies = AIManager::Instance();

    // Enemies around: their bodies, through the overlap query; without a physics world, the enemy
    // manager's list.
    if (physics) {
        const int n = physics->OverlapSphere(at, senseRadius, physics->MaskOf({"Enemy"}), false, hits.data(),
                                             int(hits.size()));
        for (int i = 0; i < n; ++i) {
            const Engine::SceneObject& o = hits[size_t(i)]->Object();
            // A body without an AI above it still counts as an enemy. The final boss is left out
            // because the loop over the manager's list adds it with a larger radius and weight,
            // and it would otherwise be counted twice.
            const AI* ai = o.GetComponentInParent<AI>();
            if (ai && ai->finalBoss) continue; // weighed below
            s.enemies.push_back({Flat(o.GetTransform().Position()), 0.5f, 1});
        }
    } else if (enemies) {
        for (const AI* ai : enemies->allAis) {
            const Vector2 p = Flat(ai->GetTransform().Position());
            if (!ai->finalBoss && Vector2::Distance(p, s.player) <= senseRadius)
                s.enemies.push_back({p, 0.5f, 1});
        }
    }
    // The final boss is kept at a distance wherever it is; the nearest enemy is the prey.
    if (enemies) {
        // The boss is added whatever its distance, beyond the sensing radius too. It can also be
        // the prey if it is the nearest, while enemies being destroyed are neither avoided nor
        // hunted.
        float nearest = std::numeric_limits<float>::infinity();
        for (const AI* ai : enemies->allAis) {
            if (ai->Object().IsDestroying()) continue;
            const Vector2 p = Flat(ai->GetTransform().Position());
            if (ai->finalBoss) s.enemies.push_back({p, 2.5f, 3});
            const float d = Vector2::Distance(p, s.player);
            if (d < nearest) {
                nearest = d;
                s.prey = p;
            }
        }
    }
    // An enemy beyond a wall is hunted along the floor: far by the way there, even when close by air.
    if (s.prey) {
        int32_t tiles = 0;
        if (std::optional<Vector2> w = Waypoint(s.player, *s.prey, &tiles); w && tiles >= 2) {
            const Vector2 dir = (*w - s.player).Normalized();
            // Replaces the prey's position with a point in the direction of the next tile, beyond
            // the hunt distance so that the hunt still applies. With a hunt distance of 8, tiles
            // of 4 and a route of 3 tiles, the point lies 20 units away.
            s.prey = s.player + dir * (tuning.huntDistance + float(tiles) * floorTileSize);
        }
    }

    if (physics) {
        // Boss strikes and enemy shots are triggers.
        const int n = physics->OverlapSphere(at, senseRadius, physics->MaskOf({"EnemyProjectile"}), true,
                                             hits.data(), int(hits.size()));
        for (int i = 0; i < n; ++i) {
            // An enemy's own hit zone is that enemy, already weighed.
            if (hits[size_t(i)]->Object().GetComponentInParent<AI>()) continue;
            const Engine::Transform& t = hits[size_t(i)]->Object().GetTransform();
            const Vector3 scale = t.LossyScale();
            // The danger radius follows the larger ground-plane scale: scales of 2 along x and 5
            // along z give a radius of 3.0.
            s.strikes.push_back(
                {Flat(t.Position()), 0.6f * std::max(std::abs(scale.x), std::abs(scale.z)), 1});
        }
    }
    // Strikes announced on the ground, while a boss is about.
    if (frame % 6 == 0) {
        warnings.clear();
        if (enemies && !enemies->allAis.empty()) {
            GetScene().FindComponents(warningScratch);
            for (BossWarningZone* w : warningScratch)
                warnings.emplace_back(w);
        }
    }
    for (const auto& handle : warnings) {
        // Kept across frames by handle: a marker may be gone since.
        const BossWarningZone* w = handle.Get();
        if (!w || w->IsDestroying() || !w->Object().ActiveInHierarchy()) continue;
        const Engine::SceneObject* outline = w->container.Get();
        const Engine::Transform& t = outline ? outline->GetTransform() : w->GetTransform();
        const Vector3 scale = t.LossyScale();
        // With scaleX set, the marker is weighed as one circle of half its larger scale plus a
        // margin of 0.5: a scale of 6 gives a radius of 3.5.
        if (w->scaleX) {
            s.strikes.push_back(
                {Flat(t.Position()), 0.5f * std::max(std::abs(scale.x), std::abs(scale.z)) + 0.5f, 1});
            continue;
        }
        // A line: danger along its length.
        const Vector2 from = Flat(t.Position());
        const Vector2 dir = Flat(t.Forward()).Normalized();
        const float length = std::abs(scale.z);
        // Covers the line with circles one unit apart: a length of 5 gives six of them, from 0 to
        // 5. Their radius is at least 0.6, so neighbouring circles overlap and leave no gap
        // between them.
        for (float d = 0; d <= length; d += 1.0f)
            s.strikes.push_back({from + dir * d, 0.5f * std::abs(scale.x) + 0.6f, 1});
    }

    if (physics) {
        const int n = physics->OverlapSphere(at, tuning.pickupRadius, physics->MaskOf({"Pickup"}), true,
                                             hits.data(), int(hits.size()));
        for (int i = 0; i < n; ++i) {
            const Engine::SceneObject& o = hits[size_t(i)]->Object();
            const Pickup* p = o.GetComponentInParent<Pickup>();
            // Skips pickups that are already caught or cannot be caught yet, so the bot does not
            // head for something it cannot collect.
            if (!p || p->Catched() || !p->canBeCatched) continue;
            s.pickups.push_back({Flat(o.GetTransform().Position()), 0, PickupValue(*p)});
        }
        // Walls along each direction the bot may take.
        const uint32_t walls = physics->MaskOf({"Wall", "PlayerOnlyWall"});
        for (int i = 0; i < SteeringTuning::kProbeCount; ++i) {
            const Vector2 d = ProbeDirection(i);
            Engine::PhysicsHit hit;
            if (physics->Raycast(at + Vector3{0, 0.2f, 0}, {d.x, 0, d.y}, tuning.wallLookahead, walls, false,
                                 hit))
                s.freeDistance[size_t(i)] = hit.distance;
        }
    }
    // The floor's edge counts as a wall too: where the level opens between two sections nothing stops
    // the character from walking off it, away from the fight.
    if (CurrentFloorSection() >= 0 && TileAt(s.player) >= 0) {
        constexpr float kStep = 0.5f;
        for (int i = 0; i < SteeringTuning::kProbeCount; ++i) {
            const Vector2 d = ProbeDirection(i);
            // The free distance may be infinite when no wall was hit, so the walk is capped at the
            // wall lookahead.
            const float limit = std::min(s.freeDistance[size_t(i)], tuning.wallLookahead);
            for (float ahead = kStep; ahead < limit; ahead += kStep)
                if (TileAt(s.player + d * ahead) < 0) {
                    // The first sample off the floor becomes the free distance. If the floor ends
                    // 1.3 units ahead, the samples at 0.5 and 1.0 are still on it and the one at
                    // 1.5 is recorded.
                    s.freeDistance[size_t(i)] = ahead;
                    break;
                }
        }
    }
}

// Writes a zero direction, which keeps the scripted steering in place with the stick at rest.
// Forgetting the previous direction stops old momentum from biasing the first choice after a
// pause.
void AutoplayBot::StopSteering() {
    if (input) input->SetScriptedSteering(Vector2{});
    scene.previousDirection = {};
}

// Presses now and leaves the release to a later Update, so a second tap is refused while one is
// held. The layout is brought up to date first because the widget's centre is read from it, and
// the point is remembered so that press and release land on the same spot.
bool AutoplayBot::Tap(Engine::Widget& widget) {
    if (!input || !canvas || tapHeld) return false;
    canvas->Layout();
    const Vector2 at = canvas->CanvasToScreen(widget.WorldCenter());
    input->PointerDown(kBotPointerId, at);
    tapAt = at;
    tapHeld = true;
    ++taps;
    return true;
}

void AutoplayBot::HandleItemChest() {
    UIItemChest* chest = itemChest.Get();
    if (!chest || !chest->CanCollect()) return;
    const double now = GetTime().UnscaledNow();
    // The wait timer is shared by the chest, revive and level-up handlers; a negative value means
    // no wait has begun. Unscaled time is used so that the delay also runs out while the game's
    // time stands still.
    if (waitSince < 0) waitSince = now;
    if (now - waitSince < tapDelay) return;
    waitSince = -1;
    if (Engine::ButtonWidget* button = chest->Button("collect")) Tap(*button);
}

void AutoplayBot::HandleGameOver() {
    UIGameOver* panel = gameOver.Get();
    if (!panel || !panel->IsShowing() || !panel->respawnShown || panel->respawnRequested) return;
    // Once the allowance is used up the panel is left alone, and the run stays over as far as the
    // bot is concerned.
    if (revivesUsed >= revivesAllowed) return;
    const double now = GetTime().UnscaledNow();
    if (waitSince < 0) waitSince = now;
    if (now - waitSince < tapDelay) return;
    waitSince = -1;
    Engine::ButtonWidget* button = panel->Button("respawn");
    // Falls back to the panel's own call when the button is missing or the tap is refused, so the
    // revive counted below has been asked for one way or the other.
    if (!(button && Tap(*button))) panel->Respawn();
    ++revivesUsed;
    pulseAfterRevive = true;
}

void AutoplayBot::HandleLevelUp() {
    UILevelUp* panel = levelUp.Get();
    if (!panel || !panel->IsShowing()) {
        // Re-arms the handler for the next level-up once the panel has closed. While it stays open
        // after a choice, the flag prevents a second pick.
        levelUpTapped = false;
        return;
    }
    if (levelUpTapped) return;
    std::vector<const ItemDef*>& offer = offerScratch;
    offer.clear();
    for (const auto& h : panel->slots) {
        const UILevelUpItemSlot* slot = h.Get();
        // The cards take a tap once they have stopped spinning.
        if (!slot || !slot->spinDone || !slot->interactable) return;
        // One entry is added per slot, null or not, so the chosen index also fits the slots and
        // the card names. A slot that is not ready ends the whole attempt until the next frame.
        offer.push_back(slot->GetItemDef());
    }
    const int32_t choice = ChooseItem(offer, PlayerOf());
    if (choice < 0) return;
    const double now = GetTime().UnscaledNow();
    if (waitSince < 0) waitSince = now;
    if (now - waitSince < tapDelay) return;
    waitSince = -1;
    Engine::Widget* card =
        panel->PanelWidget() ? panel->PanelWidget()->Find("Cards/Card" + std::to_string(choice)) : nullptr;
    if (!(card && Tap(*card)))
        if (UILevelUpItemSlot* slot = panel->slots[size_t(choice)].Get()) slot->OnClick();
    levelUpTapped = true;
    ++itemsChosen;
}

// Called right after sensing, so the enemy list is fresh. The key goes down here and comes up in a
// later Update, and the held flag prevents pressing it again in between.
void AutoplayBot::HandleSpecialAttack(Player& player) {
    const SpecialAttackHandler* special = player.specialAttackController.Get();
    if (!special || !special->IsCharged() || special->IsWaveRunning() || spaceHeld || !input) return;
    // Worth it with enemies close by.
    if (scene.enemies.empty()) return;
    input->KeyDown(Engine::Key::Space);
    spaceHeld = true;
    ++specialReleases;
}

void AutoplayBot::Steer(Player& player) {
    if (!input) return;
    const double now = GetTime().UnscaledNow();
    const Vector2 at = Flat(player.GetTransform().Position());
    // Time stands still until the next touch (after a level-up, or a revive): touch the stick.
    if (GetTime().TimeScale() == 0 || pulseAfterRevive) {
        pulseAfterRevive = false;
        // The touch needs a direction that is not zero. The last heading is reused if there is
        // one; after a stop it has been cleared, and straight up is used.
        input->SetScriptedSteering(scene.previousDirection.SqrMagnitude() > 0 ? scene.previousDirection
                                                                              : Vector2{0, 1});
        return;
    }
    // Between decisions no new direction is written. The lower bound of 1 avoids a division by
    // zero when the interval is set to 0.
    if (frame % std::max(decisionFrames, 1) != 0) return;
    Sense(player, scene);
    SteeringChoice choice = ChooseSteering(scene, tuning);

    // Standing still by choice counts as progress; otherwise an idle character would be taken for
    // a stuck one as soon as it wanted to move.
    if (choice.direction.SqrMagnitude() == 0) {
        progressPoint = at;
        progressTime = now;
    } else if (Vector2::Distance(at, progressPoint) >= kProgressDistance) {
        progressPoint = at;
        progressTime = now;
    } else if (now - progressTime > kStuckSeconds && now >= detourUntil) {
        // Against a wall it cannot see round: slide along it for a moment, one side then the other.
        detourDirection = (detours++ % 2 == 0) ? Vector2{-choice.direction.y, choice.direction.x}
                                               : Vector2{choice.direction.y, -choice.direction.x};
        // A heading of (1, 0) gives a detour toward (0, 1) the first time and (0, -1) the next.
        // The stuck timer restarts with the detour, so another can begin no sooner than 1.2
        // seconds after this one started, 0.4 seconds after it ended.
        detourUntil = now + kDetourSeconds;
        progressTime = now;
    }
    if (now < detourUntil) choice.direction = detourDirection;

    lastChoice = choice;
    // The direction actually steered is remembered, detour included, so the momentum term favours
    // carrying on that way once the detour is over.
    scene.previousDirection = choice.direction;
    input->SetScriptedSteering(choice.direction);
    HandleSpecialAttack(player);
}

// The releases come first: a press from the previous frame has then lasted until this one, and the
// handlers below are free to tap again. Panels are handled before the playing check because they
// need answering while steering is stopped.
void AutoplayBot::Update() {
    ++frame;
    if (tapHeld && input) {
        input->PointerUp(kBotPointerId, tapAt);
        tapHeld = false;
    }
    if (spaceHeld && input) {
        input->KeyUp(Engine::Key::Space);
        spaceHeld = false;
    }
    HandleGameOver();
    HandleItemChest();
    HandleLevelUp();
    const CoreController* c = core.Get();
    Player* player = PlayerOf();
    const bool playing =
        c && player && c->CurrentState() == &c->GS_STARTED && InputController::BlockerCount() == 0;
    if (!playing) {
        StopSteering();
        return;
    }
    Steer(*player);
}

// Clearing the scripted steering altogether, rather than leaving it at zero, gives the stick back
// to the other sources of input.
void AutoplayBot::OnDisable() {
    StopSteering();
    if (input) input->SetScriptedSteering(std::nullopt);
}

// Describes the last decision and the last sensed scene, so the values can be a few frames old.
// The wall distance is the smallest over the probes and stays infinite when nothing is in reach.
std::string AutoplayBot::DebugText() const {
    float nearestWall = std::numeric_limits<float>::infinity();
    for (float f : scene.freeDistance)
        nearestWall = std::min(nearestWall, f);
    return fmt::format("bot: {} ({:.2f}, {:.2f})  wall {:.1f}  enemies {}  pickups {}  strikes {}  items {}  "
                       "specials {}  revives {}\n",
                       ReasonName(lastChoice.reason), lastChoice.direction.x, lastChoice.direction.y,
                       nearestWall, scene.enemies.size(), scene.pickups.size(), scene.strikes.size(),
                       itemsChosen, specialReleases, revivesUsed);
}

} // namespace Wavecity
