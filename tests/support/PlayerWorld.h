/*
 * Writes a complete set of small JSON definitions and templates to a temporary data folder, then
 * builds a run scene from them so tests can exercise a character with real handlers. The
 * constructor does the file writing, feature switching and scene building in that order, and
 * leaves no character in the scene. Spawn then instantiates the hero template under the run's
 * dynamic container and stores it in `player`. The item and health, death, buff and body helpers
 * all go through that pointer, so Spawn has to come before them.
 */
#pragma once
// A character in a live scene with physics: a small core definition, the character's item, a few
// items that raise its stats, and a character template carrying every handler of the character.
#include "gamecore/BodyCharacterController.h"
#include "gamecore/CoreDef.h"
#include "gamecore/CoreDefProvider.h"
#include "health/Damageable.h"
#include "player/DeathHandler.h"
#include "player/Player.h"
#include "player/PlayerAnim.h"
#include "player/TransitionHandler.h"
#include "player/progress/ItemDef.h"
#include "player/progress/ItemsController.h"
#include "stats/BuffDef.h"
#include "stats/BuffsHandler.h"
#include "support/GameWorld.h"

#include <functional>
#include <memory>
#include <string>

namespace PlayerTest {

// The character template: physics body and ghosting collider, health, death handler, the run's
// handlers, stats read from the character item, and animation.
inline std::string HeroTemplate(std::string_view playerFields = "") {
    // `playerFields` is spliced into the Player component right after its last field, so non-empty
    // text must begin with a comma, as in `, "name": 1`. References are paths from the object: "."
    // is the hero itself and "Stats/Hp" a grandchild, so renaming a child means changing the
    // strings that name it.
    return std::string(R"({ "name": "Hero", "layer": "Player",
      "components": [
        { "type": "StatsProvider" },
        { "type": "Body", "kind": "dynamic", "mass": 1 },
        { "type": "CapsuleCollider", "radius": 0.4, "height": 1.6, "center": [0, 0.8, 0] },
        { "type": "BodyCharacterController", "body": ".", "collider": ".", "reviveNoCollisionTime": 1 },
        { "type": "Damageable", "initHp": 1, "destroyAtDeath": false },
        { "type": "DeathHandler", "damageable": ".", "invincibilityHitDelay": 0.5 },
        { "type": "WinHandler" },
        { "type": "TransitionHandler" },
        { "type": "BuffsHandler" },
        { "type": "PlayerLevelHandler" },
        { "type": "Player", "selfItemDef": "hero_item", "statsProvider": ".",
          "hpStat": { "defaultValue": 1, "statOverride": "Stats/Hp" },
          "healStat": { "statOverride": "Stats/Heal" },
          "speedMulStat": { "defaultValue": 1, "statOverride": "Stats/Speed" },
          "bodyCharacterController": ".", "winHandler": ".", "transitionHandler": ".", "deathHandler": ".",
          "buffsHandler": ".", "levelHandler": ".", "damageable": ".",
          "buffSpeedFx": "Fx/Speed", "buffInvincibleFx": "Fx/Shield" )") +
           std::string(playerFields) + R"( },
        { "type": "PlayerAnim", "player": "." } ],
      "children": [
        { "name": "Stats", "children": [
            { "name": "Hp", "components": [ { "type": "UpgradableStat", "stat": "Hp" } ] },
            { "name": "Heal", "components": [ { "type": "UpgradableStat", "stat": "Heal" } ] },
            { "name": "Speed", "components": [ { "type": "UpgradableStat", "stat": "MoveSpeedMul" } ] } ] },
        { "name": "HurtBox", "layer": "Player",
          "components": [ { "type": "SphereCollider", "radius": 0.6, "center": [0, 0.8, 0], "isTrigger": true } ] },
        { "name": "Fx", "children": [ { "name": "Speed", "active": false }, { "name": "Shield" } ] } ] })";
}

// Files are linked by name: the core definition names "player", that definition names the "hero"
// template, and the template's Player names "hero_item". Changing one id breaks the chain unless
// its referrer changes too.
class PlayerWorld : public GameTest::GameWorld {
public:
    // `moreFiles` may add or replace data files before anything is loaded.
    explicit PlayerWorld(std::string_view playerFields = "", std::string_view coreFields = "",
                         bool hp2 = false, const std::function<void(GameTest::TempDir&)>& moreFiles = {}) {
        dir.Write("templates/tile.json", GameTest::kTileTemplate);
        dir.Write("templates/finish.json", GameTest::kFinishTemplate);
        dir.Write("defs/prog.json",
                  R"({ "type": "ProgressionDef", "levels": [ { "stages": [ { "aiKillCount": 2 } ] } ] })");
        // `coreFields` lands after the last field of the object, so it too must start with a comma
        // when it is not empty.
        dir.Write("defs/core.json", R"({ "type": "CoreDef", "progression": "prog", "player": "player",
            "ground": { "tilesSize": 2, "tilePrefab": "tile", "finishPrefab": "finish" },
            "respawnProtectionDuration": 1.5 )" +
                                        std::string(coreFields) + "}");
        dir.Write("defs/player.json", R"({ "type": "PlayerDef", "prefab": "hero", "maxMoveSpeed": 6,
            "postItemProtectDuration": 0.5, "levelUpXpArray": [10, 20, 30], "levelUpPostMult": 1.5 })");
        // The base of 5 Hp differs from the template's fallback of 1, which lets a test tell
        // whether the item's stats were read. The first level adds nothing and the second adds 1,
        // giving 5 + 1 = 6.
        dir.Write("defs/hero_item.json", R"({ "type": "ItemDef", "itemName": "hero", "characterItem": true,
            "selfBaseStats": [ { "type": "Hp", "value": 5 }, { "type": "Heal", "value": 0 },
                               { "type": "MoveSpeedMul", "value": 1 } ],
            "levels": [ { "upgrades": [] },
                        { "upgrades": [ { "type": "Hp", "target": "SUT_SELF", "addAbs": 1 } ] } ] })");
        // Builds a one-level item whose file name is also its itemName and its lookup id. It
        // targets SUT_GLOBAL, unlike the hero's own upgrade on SUT_SELF. The number goes through
        // std::to_string, so 0.5 is written as 0.500000, which is still valid JSON.
        auto item = [&](const std::string& name, const std::string& stat, float abs) {
            dir.Write("defs/" + name + ".json", R"({ "type": "ItemDef", "itemName": ")" + name + R"(",
                "infinite": true, "levels": [ { "upgrades": [ { "type": ")" +
                                                    stat + R"(", "target": "SUT_GLOBAL", "addAbs": )" +
                                                    std::to_string(abs) + " } ] } ] }");
        };
        item("vitality", "Hp", 1);
        // A negative addAbs lowers the stat: one of these takes the base of 5 Hp down to 2.
        item("frailty", "Hp", -3);
        item("heal", "Heal", 2);
        item("boots", "MoveSpeedMul", 0.5f);
        dir.Write("defs/buff_speed.json",
                  R"({ "type": "BuffDef", "buffType": "BUFF_PLAYER_SPEED", "duration": 10, "value": 2 })");
        dir.Write("defs/buff_shield.json",
                  R"({ "type": "BuffDef", "buffType": "BUFF_INVINCIBLE", "duration": 5, "value": 1 })");
        dir.Write("defs/buff_fury.json",
                  R"({ "type": "BuffDef", "buffType": "BUFF_DAMAGES", "duration": 5, "value": 2 })");
        dir.Write("defs/buff_ghost.json",
                  R"({ "type": "BuffDef", "buffType": "BUFF_INVISIBLE", "duration": 5, "value": 1 })");
        dir.Write("templates/hero.json", HeroTemplate(playerFields));
        // Runs after the fixture's own writes, so a file written here under the same path wins,
        // and before the scene is built, so the build sees it.
        if (moreFiles) moreFiles(dir);

        // The assignment replaces the whole feature list, so Player_HP_2 has to be pushed after
        // it. The entry is present even when `hp2` is false, which makes the off state explicit.
        features = GameTest::FeaturesDef(true, false);
        features.features.push_back({"Player_HP_2", hp2, {}});
        SwitchFeatures();
        BuildRun();
        // The dynamic container comes out of the built run, so it can be read only after BuildRun.
        root = run.dynamicCont.Get();
    }

    // A new character, set up as the run does it.
    Wavecity::Player* Spawn(std::shared_ptr<Wavecity::PendingBuffData> buffs = nullptr) {
        // A second call does not remove the earlier character; it only points `player`, and with
        // it the helpers, at the new one.
        Engine::SceneObject* obj = Engine::Instantiate(db->GetTemplate("hero"), scene, root);
        player = obj->GetComponent<Wavecity::Player>();
        // The shared pointer is moved into Setup, so a test that wants to reach the pending buffs
        // later must keep its own copy. With no argument Setup receives null.
        player->Setup(std::move(buffs));
        return player;
    }
    const Wavecity::ItemDef& Item(std::string_view id) { return db->Get<Wavecity::ItemDef>(id); }
    void AddItem(std::string_view id) { player->Items()->AddItem(Item(id)); }
    const Wavecity::BuffDef& Buff(std::string_view id) { return db->Get<Wavecity::BuffDef>(id); }
    // These accessors dereference without a check: they need a spawned character whose template
    // fills in the matching reference.
    Wavecity::Damageable& Health() const { return *player->damageable.Get(); }
    Wavecity::DeathHandler& Death() const { return *player->deathHandler.Get(); }
    Wavecity::BodyCharacterController& BodyController() const {
        return *player->bodyCharacterController.Get();
    }
    Wavecity::BuffsHandler& Buffs() const { return *player->buffsHandler.Get(); }
    Engine::Body& Body() const { return *player->GetComponent<Engine::Body>(); }

    // Where the character is made: the run's dynamic container.
    Engine::SceneObject* root = nullptr;
    // Not owned: the object lives in the scene. Null until the first Spawn.
    Wavecity::Player* player = nullptr;
};

} // namespace PlayerTest
