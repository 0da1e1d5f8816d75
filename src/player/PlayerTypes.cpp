#include "player/PlayerTypes.h"

#include "engine/assets/AssetRegistry.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/scene/MethodRegistry.h"
#include "gamecore/defs/PlayerDef.h"
#include "health/Damageable.h"
#include "health/DeathZone.h"
#include "health/Destroyable.h"
#include "health/HitBlink.h"
#include "player/BodyCharacterController.h"
#include "player/DeathHandler.h"
#include "player/HumanIk.h"
#include "player/InputController.h"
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
    assets.Register<StatNamesDef>();
}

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
