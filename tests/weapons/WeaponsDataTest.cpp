// The weapons' authored data: every definition and template under weapons/ loads and validates; the
// arsenal is varied (at least eight weapons of different kinds, three pets, three special attacks);
// the waves a run releases freeze, stun and slow;
// every weapon item of the run supplies each stat its weapon and projectiles read; loading refuses
// special attacks whose wave could never end or divide by zero; and the construction defaults play.
#include "support/WeaponsWorld.h"

#include "engine/assets/AssetError.h"
#include "player/progress/ItemDef.h"
#include "player/progress/ProgressTypes.h"
#include "stats/UpgradableStat.h"
#include "weapons/Pet.h"
#include "weapons/PetDef.h"
#include "weapons/ProjectileBase.h"
#include "weapons/ProjectileCurve.h"
#include "weapons/ProjectileExplosive.h"
#include "weapons/ProjectileHitDamages.h"
#include "weapons/ProjectileHitFreeze.h"
#include "weapons/ProjectileLauncher.h"
#include "weapons/ProjectileLoop.h"
#include "weapons/ProjectileStraight.h"
#include "weapons/SpecialAttackDef.h"
#include "weapons/Weapon.h"
#include "weapons/WeaponConstantOrbitingProjectiles.h"
#include "weapons/WeaponDef.h"
#include "weapons/WeaponPets.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <map>
#include <set>

using namespace WeaponsTest;

namespace {

std::vector<std::string> IdsUnder(const std::filesystem::path& folder, const std::filesystem::path& base) {
    std::vector<std::string> ids;
    // The walk includes subfolders, and it throws when the folder doesn't exist, so a moved data
    // folder fails the test instead of giving an empty list.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        if (entry.is_regular_file() && entry.path().extension() == ".json") {
            // An id is the path below the base without its extension: defs/weapons/x.json with
            // base defs becomes weapons/x. generic_string gives forward slashes on every platform,
            // as the ids need.
            std::string id =
                std::filesystem::relative(entry.path(), base).replace_extension().generic_string();
            ids.push_back(id);
        }
    // Directory order is unspecified, so sorting keeps the order of checks and failure messages
    // the same everywhere.
    std::sort(ids.begin(), ids.end());
    return ids;
}

// Two databases are in play: game reads the authored data, while world.db reads the temporary
// folder that a test can write broken definitions into.
struct WeaponsData : ::testing::Test {
    WeaponsWorld world;
    Engine::AssetDatabase game{TestSupport::DataDir()};

    void SetUp() override {
        game.SetLayerNames(world.physics.get());
        GameTest::RegisterGameTypes(game);
    }
    std::vector<std::string> DefIds() const {
        return IdsUnder(TestSupport::DataDir() / "defs/weapons", TestSupport::DataDir() / "defs");
    }
    // Every stat name read by the UpgradableStats of a template.
    static void StatsOf(const Engine::ObjectTemplate& t, std::set<std::string>& out) {
        std::vector<Wavecity::UpgradableStat*> readers;
        // The flag includes inactive children, so a stat read by a part that is switched off in
        // the template is found as well.
        t.Root()->GetComponentsInChildren(readers, true);
        for (const auto* r : readers)
            out.insert(r->type);
    }
    // The stats a weapon template and everything it launches read.
    static std::set<std::string> StatsOfWeapon(const Engine::ObjectTemplate& weapon) {
        // The stats are gathered one step deep: the weapon itself, then the projectile of its
        // launcher or orbiting ring. A set is used because weapon and projectile may read the same
        // stat.
        std::set<std::string> out;
        StatsOf(weapon, out);
        const Engine::SceneObject* root = weapon.Root().Get();
        if (const auto* launcher = root->GetComponentInChildren<Wavecity::ProjectileLauncher>(true))
            if (launcher->projectilePrefab) StatsOf(*launcher->projectilePrefab, out);
        if (const auto* ring =
                root->GetComponentInChildren<Wavecity::WeaponConstantOrbitingProjectiles>(true))
            if (ring->projectilePrefab) StatsOf(*ring->projectilePrefab, out);
        return out;
    }
};

TEST_F(WeaponsData, EveryDefinitionAndTemplateLoadsAndTheArsenalIsVaried) {
    size_t weapons = 0, pets = 0, specials = 0;
    // What the arsenal must offer, each by at least one weapon.
    std::map<std::string, int> features{{"single shot", 0},    {"spread volley", 0}, {"lobbed blast", 0},
                                        {"returning loop", 0}, {"orbit ring", 0},    {"freezing shot", 0},
                                        {"piercing shot", 0},  {"rapid fire", 0},    {"pets", 0}};
    for (const std::string& id : DefIds()) {
        SCOPED_TRACE(id);
        const Engine::Asset& asset = game.GetAsset(id);
        // The folder mixes weapons, pets and special attacks, so the type of the loaded asset, not
        // its path, decides which checks apply.
        if (const auto* w = dynamic_cast<const Wavecity::WeaponDef*>(&asset)) {
            ++weapons;
            ASSERT_TRUE(w->prefab);
            const Engine::SceneObject* root = w->prefab->Root().Get();
            const auto* weapon = root->GetComponentInChildren<Wavecity::Weapon>(true);
            ASSERT_NE(weapon, nullptr);
            if (dynamic_cast<const Wavecity::WeaponConstantOrbitingProjectiles*>(weapon))
                ++features["orbit ring"];
            if (dynamic_cast<const Wavecity::WeaponPets*>(weapon)) ++features["pets"];
            const auto* launcher = weapon->projectileLauncher.Get();
            // Weapons without a launcher, such as those that only orbit or send pets, have no shot
            // to inspect. They have been counted above, so the rest is skipped for them.
            if (!launcher) continue;
            ASSERT_TRUE(launcher->projectilePrefab);
            const Engine::SceneObject* shot = launcher->projectilePrefab->Root().Get();
            ASSERT_NE(shot->GetComponent<Wavecity::ProjectileBase>(), nullptr);
            // This is the template's own default and not the value an item may supply, so the
            // kinds are judged on the weapon as authored.
            const float count = weapon->projectileCount.defaultValue;
            if (shot->GetComponent<Wavecity::ProjectileStraight>() && count == 1) ++features["single shot"];
            // Several projectiles alone aren't enough: with a spread of zero they would all fly
            // the same way. One weapon can count for several features, for example a spread volley
            // that also freezes.
            if (count > 1 && launcher->angleSpread > 0) ++features["spread volley"];
            if (shot->GetComponent<Wavecity::ProjectileCurve>() &&
                shot->GetComponent<Wavecity::ProjectileExplosive>())
                ++features["lobbed blast"];
            if (shot->GetComponent<Wavecity::ProjectileLoop>()) ++features["returning loop"];
            if (shot->GetComponent<Wavecity::ProjectileHitFreeze>()) ++features["freezing shot"];
            if (const auto* hit = shot->GetComponent<Wavecity::ProjectileHitDamages>(); hit && hit->passThrow)
                ++features["piercing shot"];
            // A delay of 0.2 seconds or less means at least five volleys a second.
            if (weapon->autoShootDelay.defaultValue <= 0.2f) ++features["rapid fire"];
        } else if (const auto* p = dynamic_cast<const Wavecity::PetDef*>(&asset)) {
            ++pets;
            ASSERT_TRUE(p->petPrefab);
            EXPECT_NE(p->petPrefab->Root()->GetComponent<Wavecity::Pet>(), nullptr);
        } else if (dynamic_cast<const Wavecity::SpecialAttackDef*>(&asset)) {
            ++specials;
        }
    }
    EXPECT_GE(weapons, 8u);
    EXPECT_GE(pets, 3u);
    EXPECT_GE(specials, 3u);
    // The map starts with each feature at zero, so one that no weapon offers is still listed here
    // and reported by name.
    for (const auto& [feature, count] : features)
        EXPECT_GT(count, 0) << "no weapon offers a " << feature;
    // Templates are loaded on their own as well, because some may not be reached through any
    // definition.
    for (const std::string& id :
         IdsUnder(TestSupport::DataDir() / "templates/weapons", TestSupport::DataDir() / "templates")) {
        SCOPED_TRACE(id);
        EXPECT_NO_THROW(game.GetTemplate(id));
    }
}

TEST_F(WeaponsData, EveryWeaponItemSuppliesTheStatsItsWeaponReads) {
    size_t checked = 0;
    for (const std::string& id :
         IdsUnder(TestSupport::DataDir() / "defs/items", TestSupport::DataDir() / "defs")) {
        // The cast is made on a pointer, so an asset of another type gives null and is skipped,
        // where a cast on the reference would throw.
        const auto* item = dynamic_cast<const Wavecity::ItemDef*>(&game.GetAsset(id));
        if (!item || !item->weaponPrefab) continue;
        SCOPED_TRACE(id);
        ++checked;
        // Only the item's own base stats count as supplied. Extra stats that the weapon doesn't
        // read are allowed, since the check runs from the weapon's side.
        std::set<std::string> supplied;
        for (const Wavecity::StatValue& s : item->selfBaseStats)
            supplied.insert(s.type);
        for (const std::string& stat : StatsOfWeapon(*item->weaponPrefab))
            EXPECT_TRUE(supplied.count(stat))
                << "the weapon reads \"" << stat << "\", which the item lacks (it would read 0)";
    }
    // Without this the test would pass when no item gives a weapon.
    EXPECT_GT(checked, 0u);
}

struct BrokenAttackCase {
    // Serves twice: it makes the definition's id unique, and it is the text that the error message
    // must contain.
    const char* field;
    const char* json;
};

TEST_F(WeaponsData, LoadingRefusesAWaveThatCouldNeverEndOrDivideByZero) {
    const BrokenAttackCase cases[] = {
        {"fxBaseRadius", R"({ "type": "SpecialAttackDef", "fxBaseRadius": 0 })"},
        {"growSpeed", R"({ "type": "SpecialAttackDef", "growSpeed": 0 })"},
        {"pointsMax", R"({ "type": "SpecialAttackDef", "pointsMax": 0 })"},
        {"maxRadius", R"({ "type": "SpecialAttackDef", "minRadius": 5, "maxRadius": 2 })"},
        {"endActions",
         R"({ "type": "SpecialAttackDef", "endActions": [ { "type": "SA_END_SPAWN", "value": 0 } ] })"},
    };
    for (const BrokenAttackCase& c : cases) {
        SCOPED_TRACE(c.field);
        const std::string id = std::string("broken_") + c.field;
        // The broken definition goes to the world's temporary folder, so the authored data is
        // never touched.
        world.dir.Write("defs/" + id + ".json", c.json);
        try {
            world.db->GetAsset(id);
            // Reached only when loading didn't throw. An exception of another type than AssetError
            // isn't caught here and fails the test too.
            ADD_FAILURE() << "loaded";
        } catch (const Engine::AssetError& e) {
            // The message must name the offending field, so whoever wrote the data can find it.
            // With minRadius 5 and maxRadius 2, the field named is maxRadius.
            EXPECT_NE(std::string(e.what()).find(c.field), std::string::npos) << e.what();
        }
    }
}

TEST_F(WeaponsData, ConstructionDefaultsArePlayable) {
    // Nothing is loaded here: the values come from the member initialisers, which also apply to a
    // field that a data file leaves out.
    const Wavecity::SpecialAttackDef attack;
    EXPECT_GT(attack.fxBaseRadius, 0);
    EXPECT_GT(attack.growSpeed, 0);
    // The wave grows from nothing to its base radius at growSpeed, so the quotient is its
    // duration: a radius of 3 at speed 6 would take half a second.
    EXPECT_LE(attack.fxBaseRadius / attack.growSpeed, 1.0f) << "a wave takes at most a second";
    EXPECT_GT(attack.maxRadius, attack.minRadius) << "charging makes the wave bigger";
    EXPECT_GE(attack.minRadius, 2) << "even an empty charge reaches past the character";
    EXPECT_GT(attack.pointsMax, 0);
    EXPECT_GT(attack.pointsPerSec, 0);
    EXPECT_EQ(attack.collisionLayer, "Enemy");

    const Wavecity::WeaponDef weapon;
    EXPECT_EQ(weapon.unlockAfterLevel, 10);
    // The weapon stands alone, with no scene and no item stats, so Value() has to fall back on the
    // defaults.
    const Wavecity::Weapon w;
    EXPECT_GT(w.autoShootDelay.Value(), 0);
    EXPECT_GE(w.projectileCount.Value(), 1);
    EXPECT_GT(w.unlockState.Value(), 0);
    const Wavecity::PetsDef pets;
    // The distances must stay ordered as min, max, teleport. If the teleport distance were below
    // the maximum, a pet could be teleported while still inside its normal range.
    EXPECT_LT(pets.minDist, pets.maxDist);
    EXPECT_GT(pets.maxDistTeleport, pets.maxDist);
    EXPECT_GT(pets.attackDamages, 0);

    Wavecity::SpecialAttackAction a;
    // The two values of an action have no fixed meaning: their names, and whether they are used at
    // all, depend on the type. The same object is therefore switched to another type below.
    a.type = Wavecity::SpecialAttackActionType::SA_HIT_SLOW_DOWN;
    EXPECT_EQ(a.Value1Name(), "Duration");
    EXPECT_EQ(a.Value2Name(), "Slow Ratio");
    EXPECT_FALSE(a.HasObject());
    a.type = Wavecity::SpecialAttackActionType::SA_HIT_GAME_REWARD;
    EXPECT_FALSE(a.HasValue1());
    EXPECT_EQ(a.maxRadiusRatio, 1);
}

// Every string under `key` anywhere in `j`.
void StringsUnder(const nlohmann::json& j, std::string_view key, std::vector<std::string>& out) {
    if (j.is_object()) {
        for (const auto& [k, v] : j.items()) {
            // A match is added and the search still goes on into the value. Results are appended
            // to the list, so several files can be collected into one, and duplicates are kept.
            if (k == key && v.is_string()) out.push_back(v.get<std::string>());
            StringsUnder(v, key, out);
        }
    } else if (j.is_array()) {
        for (const nlohmann::json& v : j)
            StringsUnder(v, key, out);
    }
}
nlohmann::json ReadJson(const std::filesystem::path& relative) {
    std::ifstream in(TestSupport::DataDir() / relative);
    return nlohmann::json::parse(in);
}

// Freezing, stunning and slowing are what the waves are for; a run meets them only through the waves
// it can release: the special attack the game equips and the shells of the weapons its items give.
TEST_F(WeaponsData, TheWavesARunReleasesStunAndSlow) {
    std::vector<std::string> waves;
    // The search is by key and not by position, so the test keeps working when the attack moves to
    // another object inside the file.
    StringsUnder(ReadJson("templates/meta/app.json"), "specialAttack", waves);
    ASSERT_FALSE(waves.empty()) << "the equipped special attack";
    for (const std::string& item :
         IdsUnder(TestSupport::DataDir() / "defs/items", TestSupport::DataDir() / "defs")) {
        // The lists are made anew for each item. The chain goes from the item to its weaponPrefab,
        // from there to projectilePrefab, and from there to specialWaveDef. An item without a
        // weapon leaves both lists empty and adds nothing.
        std::vector<std::string> weapons, projectiles;
        StringsUnder(ReadJson("defs/" + item + ".json"), "weaponPrefab", weapons);
        for (const std::string& weapon : weapons)
            StringsUnder(ReadJson("templates/" + weapon + ".json"), "projectilePrefab", projectiles);
        for (const std::string& projectile : projectiles)
            StringsUnder(ReadJson("templates/" + projectile + ".json"), "specialWaveDef", waves);
    }
    // Actions of all the waves are pooled, so stun and slow may come from different waves. A wave
    // collected twice does no harm in a set.
    std::set<Wavecity::SpecialAttackActionType> actions;
    for (const std::string& id : waves)
        for (const Wavecity::SpecialAttackAction& a : game.Get<Wavecity::SpecialAttackDef>(id).hitActions)
            actions.insert(a.type);
    for (auto type : {Wavecity::SpecialAttackActionType::SA_HIT_STUN,
                      Wavecity::SpecialAttackActionType::SA_HIT_SLOW_DOWN})
        EXPECT_TRUE(actions.count(type)) << "no wave a run releases has action " << int(type);
}

} // namespace
