/*
 * Fills the registries it is given with the meta game's types and named methods, and keeps no
 * state of its own. Components and assets go in together through one function; the methods that
 * can be wired by name go in through the other.
 */
#include "meta/MetaTypes.h"

#include "engine/assets/AssetRegistry.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/scene/MethodRegistry.h"
#include "meta/AppController.h"
#include "meta/AppInventoryController.h"
#include "meta/AppSettings.h"
#include "meta/NotificationReminder.h"
#include "meta/SavedDataController.h"
#include "meta/idle/IdleController.h"
#include "meta/rewards/ChestRoomController.h"
#include "meta/items/MetaDef.h"
#include "meta/leaderboard/LeaderBoardDef.h"
#include "meta/leaderboard/NamesDef.h"

namespace Wavecity {

void RegisterMetaTypes(Engine::ComponentRegistry& components, Engine::AssetRegistry& assets) {
    components.Register<SavedDataController>();
    components.Register<AppInventoryController>();
    components.Register<AppSettings>();
    components.Register<AppController>();
    components.Register<ChestRoomController>();
    components.Register<IdleController>();
    assets.Register<NotificationReminder>();
    assets.Register<ChestRoomDef>();
    assets.Register<IdleDef>();
    assets.Register<LeaderBoardDef>();
    assets.Register<NamesDef>();
    assets.Register<MetaDef>();
}

// The string is registered apart from the member pointer, so a C++ method can be renamed without
// changing the name scenes use.
void RegisterMetaMethods(Engine::MethodRegistry& methods) {
    methods.Register<AppController>("Go", &AppController::Go);
    methods.Register<AppController>("Quit", &AppController::Quit);
    methods.Register<AppController>("Restart", &AppController::Restart);
    methods.Register<AppInventoryController>("NotifyUpdate", &AppInventoryController::NotifyUpdate);
}

} // namespace Wavecity
