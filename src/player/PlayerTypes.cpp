/*
 * Makes the character's classes known to the engine: one function fills the component and asset
 * registries, the other maps strings to member functions of Player, DeathHandler, Damageable and
 * InputController. Neither function keeps state of its own; everything goes into the registries
 * passed in by reference. The stat classes are registered beside the movement, damage and input
 * classes, so one call covers them all.
 */
#include "player/PlayerTypes.h"

#include "engine/assets/AssetRegistry.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/scene/MethodRegistry.h"
#include "player/BodyCharacterController.h"
#include "player/Damageable.h"
#include "player/DeathHandler.h"
#include "player/DeathZone.h"
#include "player/Destroyable.h"
#include "player/HitBlink.h"
#include "player/HumanIk.h"
#include "player/InputController.h"
#include "player/Mover.h"
#include "player/MoverScaler.h"
#include "player/Player.h"
#include "player/PlayerAnim.h"
#include "player/PlayerDef.h"
#include "player/PlayerShotSound.h"
#include "player/StatNamesDef.h"
#include "player/StatsProvider.h"
#include "player/StatsScale.h"
#include "player/UpgradableStat.h"
#include "player/VirtualJoystick.h"

namespace Wavecity {

// Classes derived from Engine::Component, such as UpgradableStat, go into the first registry, and
// definitions derived from Engine::Asset, such as StatNamesDef, into the second.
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
    assets.Register<StatNamesDef>();
}

// The string is a key of its own, not tied to the C++ name by the compiler: renaming a method
// leaves the string as it was, while changing the string changes the name that wired data has to
// use.
void RegisterPlayerMethods(Engine::MethodRegistry& methods) {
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

} // namespace Wavecity
