/*
 * Keeps a running tally by subscribing to the run controller, the enemy manager, the publisher kit
 * and the current character, and turns it into JSON. RunCountsTracker::Awake wires the lasting
 * subscriptions once; each warm-up clears the tally and calls ListenToCharacter, because buffs and
 * special attacks are reported by the character's own handlers. Items, weapons, pet and special
 * attack do not come from the tally: Counts reads them from the character and the controller when
 * asked and adds them to a copy.
 */
#include "run/RunCounts.h"

#include "enemies/AI.h"
#include "enemies/AIManager.h"
#include "engine/assets/ObjectTemplate.h"
#include "gamecore/Pickup.h"
#include "player/Player.h"
#include "player/progress/ItemDef.h"
#include "player/progress/ItemHandler.h"
#include "player/progress/ItemsController.h"
#include "publisher/LocalPublisherKit.h"
#include "run/CoreController.h"
#include "stats/BuffDef.h"
#include "stats/BuffsHandler.h"
#include "weapons/PetDef.h"
#include "weapons/SpecialAttackDef.h"
#include "weapons/SpecialAttackHandler.h"

namespace Wavecity {

namespace {
// A value with no entry in the enum's table is keyed by its number, so the pickup is still
// counted.
std::string KindName(PickupType type) {
    if (const Engine::EnumTable::Entry* e = EnumNames(type).FindValue(int64_t(type)))
        return std::string(e->name);
    return std::to_string(int32_t(type));
}
} // namespace

nlohmann::json RunCounts::ToJson() const {
    return {{"enemiesSpawned", enemiesSpawned},
            {"bossesSpawned", bossesSpawned},
            {"bossesKilled", bossesKilled},
            {"pickupsCaught", pickupsCaught},
            {"buffsStarted", buffsStarted},
            {"itemsTaken", itemsTaken},
            {"specialAttacks", specialAttacks},
            {"weapons", weapons},
            {"pet", pet},
            {"specialAttack", specialAttack},
            {"freezes", freezes},
            {"stuns", stuns},
            {"slows", slows},
            {"mapPartsSmashed", mapPartsSmashed},
            {"analytics", analytics}};
}

// The pet, weapons and special attack are filled in by RunCountsTracker::Counts, so call this on
// its result. The seconds are cut, not rounded: 92.7 is written as 92.
nlohmann::json RunCounts::EquipmentJson(int64_t level, bool won, double seconds) const {
    return {{"level", level}, {"won", won},         {"seconds", int64_t(seconds)},
            {"pet", pet},     {"weapons", weapons}, {"specialAttack", specialAttack}};
}

void RunCountsTracker::Awake() {
    // The controller has to be set before this runs: without it nothing is subscribed, the kit's
    // lines included.
    CoreController* c = core.Get();
    if (!c) return;
    c->onWarmup.Subscribe(this, [this] {
        const PerName keptAnalytics = counts.analytics; // the lines before the first run belong to it
        // A later warm-up drops the analytics with the rest, since by then they belong to the
        // previous run.
        const bool first = !started;
        counts = {};
        if (first) counts.analytics = keptAnalytics;
        started = true;
        ListenToCharacter();
    });
    // Both arms are maps, so the increment lands in the chosen one: a final boss adds to
    // bossesSpawned and not to enemiesSpawned.
    c->onAiRegistered.Subscribe(
        this, [this](AI& ai) { ++(ai.finalBoss ? counts.bossesSpawned : counts.enemiesSpawned)[ai.raceId]; });
    c->onAiKilled.Subscribe(this, [this](AI& ai) {
        if (ai.finalBoss) ++counts.bossesKilled[ai.raceId];
    });
    c->onPickupCaught.Subscribe(this, [this](Pickup& p) { ++counts.pickupsCaught[KindName(p.type)]; });
    if (AIManager* enemies = AIManager::Instance())
        enemies->onMoment.Subscribe(this, [this](EnemyMoment m) {
            switch (m) {
            case EnemyMoment::FREEZE:
                ++counts.freezes;
                break;
            case EnemyMoment::STUN:
                ++counts.stuns;
                break;
            case EnemyMoment::SLOW:
                ++counts.slows;
                break;
            case EnemyMoment::MAP_PART_SMASHED:
                ++counts.mapPartsSmashed;
                break;
            }
        });
    if (LocalPublisherKit* k = kit.Get())
        k->onRecorded.Subscribe(this, [this](const nlohmann::json& line) {
            const std::string event = line.value("event", "");
            // A design line named "shop" is counted under "design:shop"; a line without an event
            // goes under the empty key.
            ++counts.analytics[event == "design" ? "design:" + line.value("name", "") : event];
        });
}

void RunCountsTracker::ListenToCharacter() {
    CoreController* c = core.Get();
    Player* player = c ? c->CurrentPlayer.Get() : nullptr;
    // Ended before the player check, so the former character's events stop counting even when
    // there is no new one. A character kept across warm-ups would otherwise be counted twice.
    characterLifetime.End();
    if (!player) return;
    if (BuffsHandler* buffs = player->buffsHandler.Get()) {
        auto count = [this](PendingBuff& b, Engine::Transform*) {
            if (b.buff) ++counts.buffsStarted[b.buff->AssetName()];
        };
        // A restart counts as one more start of the same buff.
        buffs->OnBuffStarted.Subscribe(characterLifetime, count);
        buffs->OnBuffRestarted.Subscribe(characterLifetime, count);
    }
    if (SpecialAttackHandler* special = player->specialAttackController.Get()) {
        const Engine::ComponentHandle<SpecialAttackHandler> handle = Engine::HandleOf(special);
        // The attack is read when the event comes, so one changed during the run is counted under
        // its current name.
        special->onSpecialAttack.Subscribe(characterLifetime, [this, handle](float) {
            const SpecialAttackHandler* h = handle.Get();
            const SpecialAttackDef* attack = h ? h->currentAttackDef.Get() : nullptr;
            ++counts.specialAttacks[attack ? attack->AssetName() : "<none>"];
        });
    }
}

namespace {
// Takes what follows the last slash: "weapons/arm/bow" gives "bow", and an id without a slash is
// kept whole.
std::string TemplateName(const Engine::TemplateRef& t) {
    const std::string& id = t->Id();
    const size_t slash = id.rfind('/');
    return slash == std::string::npos ? id : id.substr(slash + 1);
}
} // namespace

RunCounts RunCountsTracker::Counts() const {
    RunCounts out = counts;
    const CoreController* c = core.Get();
    const Player* player = c ? c->CurrentPlayer.Get() : nullptr;
    if (const ItemsController* items = player ? player->Items() : nullptr) {
        const ItemHandler* arm = nullptr; // the last arm weapon routed is the one in the hands
        for (const auto& handler : items->OwnedItems()) {
            if (!handler || !handler->Item) continue;
            // Level counts from 0, so an item at Level 2 is reported as 3.
            out.itemsTaken[handler->Item->AssetName()] = handler->Level + 1;
            if (!handler->Item->weaponPrefab) continue;
            if (handler->Item->isArmWeapon)
                arm = handler.get();
            else
                out.weapons[TemplateName(handler->Item->weaponPrefab)] = handler->Level + 1;
        }
        // Written after the loop so that earlier arm weapons stay out of the weapons, though
        // itemsTaken still lists them.
        if (arm) out.weapons[TemplateName(arm->Item->weaponPrefab)] = arm->Level + 1;
    }
    if (c) {
        out.pet = c->PetDefinition() ? c->PetDefinition()->AssetName() : "";
        out.specialAttack = c->SpecialAttack() ? c->SpecialAttack()->AssetName() : "";
    }
    return out;
}

} // namespace Wavecity
