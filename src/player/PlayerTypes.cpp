/*
 * Makes the character's components, definitions and listener-callable methods known to the engine
 * registries, and checks that a character template carries what a run needs. Types go into the
 * component and asset registries, while methods are stored as member pointers under plain strings.
 * The template check is handed over as a function during type registration and reports its finding
 * as text, so an empty result means the template passed.
 */
#include "player/PlayerTypes.h"

#include "player/PlayerSkinDef.h"

#include "engine/assets/AssetRegistry.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/scene/MethodRegistry.h"
#include "engine/scene/SceneObject.h"
#include "gamecore/BodyCharacterController.h"
#include "gamecore/HumanIk.h"
#include "gamecore/InputController.h"
#include "gamecore/TemplateChecks.h"
#include "gamecore/defs/PlayerDef.h"
#include "health/Damageable.h"
#include "health/DeathZone.h"
#include "health/Destroyable.h"
#include "health/HitBlink.h"
#include "player/DeathHandler.h"
#include "player/Mover.h"
#include "player/MoverScaler.h"
#include "player/Player.h"
#include "player/PlayerAnim.h"
#include "player/PlayerShotSound.h"
#include "player/VirtualJoystick.h"
#include "stats/StatNamesDef.h"
#include "stats/StatsProvider.h"
#include "stats/StatsScale.h"
#include "stats/UpgradableStat.h"

namespace Wavecity {

void RegisterPlayerTypes(Engine::ComponentRegistry& components, Engine::AssetRegistry& assets) {
    components.Register<Player>();
    components.Register<BodyCharacterController>();
    components.Register<PlayerAnim>();
    components.Register<HumanIk>();
    components.Register<PlayerShotSound>();
    components.Register<Mover>();
    components.Register<MoverScaler>();
    components.Register<Damageable>();
    components.Register<DeathHandler>();
    components.Register<DeathZone>();
    components.Register<HitBlink>();
    components.Register<Destroyable>();
    components.Register<StatsProvider>();
    components.Register<UpgradableStat>();
    components.Register<StatsScale>();
    components.Register<InputController>();
    components.Register<VirtualJoystick>();
    assets.Register<PlayerDef>();
    assets.Register<PlayerSkinDef>();
    assets.Register<StatNamesDef>();
    // Only the function is stored here. Nothing is checked yet, since the check gets its template
    // as an argument.
    TemplateChecks::Set("player", &CheckPlayerTemplate);
}

void RegisterPlayerMethods(Engine::MethodRegistry& methods) {
    // The strings are what wired data refers to: renaming one breaks the listeners that name it,
    // while the C++ method behind it can be renamed freely.
    methods.Register("Go", &Player::Go);
    methods.Register("OnWin", &Player::OnWin);
    methods.Register("Respawn", &Player::Respawn);
    methods.Register("ComeBackPets", &Player::ComeBackPets);
    methods.Register("DieNow", &DeathHandler::DieNow);
    methods.Register("Revive", &DeathHandler::Revive);
    methods.Register("Protect", &DeathHandler::Protect);
    methods.Register("SetGodMode", &DeathHandler::SetGodMode);
    methods.Register("SetupHp", &Damageable::SetupHp);
    methods.Register("ForceDestroy", &Damageable::ForceDestroy);
    methods.Register("CancelInput", &InputController::CancelInput);
}

// The tests run from the outside in, because each one dereferences what the one before it proved
// to exist: root, then Player, then its stats and health. The first failure returns, so a template
// with two mistakes needs two passes to show both.
std::string CheckPlayerTemplate(const Engine::ObjectTemplate& prefab) {
    const Engine::SceneObject* root = prefab.Root().Get();
    // A template still being built (it refers back to this definition) is checked when it is done.
    if (!root) return {};
    // Looks on the root object itself, so a Player placed on a child does not satisfy the check.
    const Player* player = root->GetComponent<Player>();
    if (!player) return "the character template \"" + prefab.Id() + "\" has no Player on its root";
    if (!player->hpStat.statOverride)
        return "the character template \"" + prefab.Id() + "\": Player.hpStat needs a statOverride";
    if (!player->healStat.statOverride)
        return "the character template \"" + prefab.Id() + "\": Player.healStat needs a statOverride";
    // Health is reached through Player's own handle, so a Damageable that exists on the template
    // but is not wired to this field still fails.
    const Damageable* health = player->damageable.Get();
    if (!health) return "the character template \"" + prefab.Id() + "\": Player.damageable is not set";
    if (health->destroyAtDeath)
        return "the character template \"" + prefab.Id() +
               "\": its Damageable must not destroy at death (the character can be revived)";
    return {};
}

} // namespace Wavecity
