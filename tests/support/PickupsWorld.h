#pragma once
// A small run scene for the pickups and the character's progress: a core definition with pickup
// templates, the pickups registry, a pool manager, feature switches, and a character object carrying
// the catcher, the buffs handler and the level handler. Templates are tiny JSON files loaded through
// the real asset database.
#include "support/GameWorld.h"

#include "engine/core/Log.h"
#include "engine/physics/Body.h"
#include "engine/physics/SphereCollider.h"
#include "gamecore/CoreDef.h"
#include "gamecore/CoreDefProvider.h"
#include "gamecore/Pickup.h"
#include "gamecore/defs/PlayerDef.h"
#include "player/progress/PickupAutoCatcher.h"
#include "player/progress/PickupCatcher.h"
#include "player/progress/PlayerLevelHandler.h"
#include "run/pickups/PickupsController.h"
#include "stats/BuffDef.h"
#include "stats/BuffsHandler.h"
#include "stats/PendingBuffData.h"
#include "toolkit/pooling/PoolsManager.h"
#include "toolkit/random/Random.h"

#include <memory>
#include <string>
#include <vector>

namespace PickupsTest {

struct Options {
    // Extra fields of the core definition ("autoPickupDelay": 1, ...), each followed by a comma.
    std::string coreFields;
    bool waitOnGround = false; // Pickup_Wait_End_Stage_Auto_Pick
    std::vector<std::string> extraFeatures;
};

inline Options WithCore(std::string coreFields) {
    Options o;
    o.coreFields = std::move(coreFields);
    return o;
}

class PickupsWorld : public GameTest::GameWorld {
public:
    explicit PickupsWorld(Options options = {}) {
        dir.Write("defs/prog.json",
                  R"({ "type": "ProgressionDef", "levels": [ { "stages": [ { "aiKillCount": 1 } ] } ] })");
        dir.Write("defs/core.json",
                  R"({ "type": "CoreDef", "progression": "prog", )" + options.coreFields +
                      R"( "xpPickupPrefab": "pickups/xp", "chestPickupPrefab": "pickups/chest" })");
        // A pooled experience gem that flies in and is caught on its own.
        dir.Write("templates/pickups/xp.json", R"({ "name": "Xp", "components": [
            { "type": "PooledObject" },
            { "type": "Pickup", "pickupType": "PT_XP", "qty": 2, "allowAutoCatch": true, "moveToTarget": false,
              "maxSpeed": 12, "steeringCurve": "linear", "maxSteeringDuration": 0.5 } ] })");
        dir.Write("templates/pickups/chest.json",
                  R"({ "name": "Chest", "components": [ { "type": "Pickup", "pickupType": "PT_CHEST" } ] })");
        dir.Write("templates/pickups/coin.json", R"({ "name": "Coin", "components": [
            { "type": "Pickup", "pickupType": "PT_COIN", "allowAutoCatch": true } ] })");
        dir.Write("templates/pickups/bag.json", R"({ "name": "Bag", "components": [
            { "type": "Pickup", "pickupType": "PT_PICKUP_SPAWNER", "qty": 25, "spawnGroupSizeMax": 10,
              "toSpawn": "pickups/coin", "spawnRadius": 1.5 } ] })");
        dir.Write("templates/pickups/flyer.json", R"({ "name": "Flyer", "components": [
            { "type": "Pickup", "pickupType": "PT_COIN", "moveToTarget": true, "maxSpeed": 8,
              "steeringCurve": "linear", "maxSteeringDuration": 1 } ] })");
        dir.Write("defs/buffs/speed.json",
                  R"({ "type": "BuffDef", "duration": 10, "buffType": "BUFF_PLAYER_SPEED",
            "value": 1.5, "pickupPrefab": "pickups/buff_speed", "lootRandomWeight": 3 })");
        dir.Write("defs/buffs/loot.json",
                  R"({ "type": "BuffDef", "duration": 8, "buffType": "BUFF_LOOT_CHANCES",
            "value": 1.5, "pickupPrefab": "pickups/buff_loot", "lootRandomWeight": 1 })");
        dir.Write("defs/buffs/loot_big.json",
                  R"({ "type": "BuffDef", "duration": 20, "buffType": "BUFF_LOOT_CHANCES",
            "value": 3, "pickupPrefab": "pickups/buff_loot", "lootRandomWeight": 1 })");
        dir.Write("templates/pickups/buff_speed.json", R"({ "name": "BuffSpeed", "components": [
            { "type": "BuffPickup", "buff": "buffs/speed" } ] })");
        dir.Write("templates/pickups/buff_loot.json", R"({ "name": "BuffLoot", "components": [
            { "type": "BuffPickup", "buff": "buffs/loot" } ] })");
        // A gem with a body to touch.
        dir.Write("templates/pickups/gem_body.json",
                  R"({ "name": "GemBody", "layer": "Pickup", "components": [
            { "type": "Pickup", "pickupType": "PT_XP", "qty": 3 },
            { "type": "SphereCollider", "radius": 0.3, "isTrigger": true } ] })");
        dir.Write("defs/player.json",
                  R"({ "type": "PlayerDef", "levelUpXpArray": [10, 20, 30], "levelUpPostMult": 1.5 })");

        features.features.push_back({"Pickup_Wait_End_Stage_Auto_Pick", options.waitOnGround, {}});
        for (const std::string& f : options.extraFeatures)
            features.features.push_back({f, true, {}});
        SwitchFeatures();
        BuildRun();
        poolsManager = Toolkit::PoolsManager::Instance();
        registry = run.root->GetComponent<Wavecity::PickupsController>();
        dynamic = run.dynamicCont.Get();
        // The character moves with a kinematic body; its catch area is a trigger sphere of its own layer.
        character = scene.CreateObject("Character", dynamic, false);
        character->AddComponent<Engine::Body>()->kind = Engine::BodyKind::Kinematic;
        Engine::SceneObject* area = scene.CreateObject("CatchArea", character);
        area->SetLayer("PickupCatcher");
        auto* sphere = area->AddComponent<Engine::SphereCollider>();
        sphere->isTrigger = true;
        catcher = character->AddComponent<Wavecity::PickupCatcher>();
        catcher->collider = Engine::ComponentHandle<Engine::SphereCollider>(sphere);
        buffs = character->AddComponent<Wavecity::BuffsHandler>();
        levels = character->AddComponent<Wavecity::PlayerLevelHandler>();
        levels->playerDefOverride = db->Ref<Wavecity::PlayerDef>("player");
        character->SetActive(true);
    }

    // The set-up a warm-up makes: the run's generator first, the character's handlers once it exists.
    void SetupRun() {
        registry->PrepareRun(runRandom);
        buffs->Setup(pending);
        registry->Setup(runRandom, catcher, buffs);
    }

    const Engine::TemplateRef Template(std::string_view id) { return db->TemplateOf(id); }
    const Wavecity::BuffDef& Buff(std::string_view id) { return db->Get<Wavecity::BuffDef>(id); }

    // Pickups under `parent` (the dynamic container by default) that are in play.
    std::vector<Wavecity::Pickup*> LivePickups(Engine::SceneObject* parent = nullptr) const {
        std::vector<Wavecity::Pickup*> out;
        (parent ? parent : dynamic)->GetComponentsInChildren(out);
        std::erase_if(out, [](Wavecity::Pickup* p) { return p->Object().IsDestroying(); });
        return out;
    }

    Toolkit::Random runRandom{1234};
    std::shared_ptr<Wavecity::PendingBuffData> pending = std::make_shared<Wavecity::PendingBuffData>();
    Toolkit::PoolsManager* poolsManager = nullptr;
    Wavecity::PickupsController* registry = nullptr;
    Engine::SceneObject* dynamic = nullptr;
    Engine::SceneObject* character = nullptr;
    Wavecity::PickupCatcher* catcher = nullptr;
    Wavecity::BuffsHandler* buffs = nullptr;
    Wavecity::PlayerLevelHandler* levels = nullptr;
};

} // namespace PickupsTest
