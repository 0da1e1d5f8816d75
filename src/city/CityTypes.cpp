/*
 * Hands six component types and one definition type to the registries as template arguments, so a
 * new type of either kind needs its own call here and its header included above.
 */
#include "city/CityTypes.h"

#include "city/Building.h"
#include "city/City.h"
#include "city/CityBuildingDef.h"
#include "city/CityBuildingScene.h"
#include "engine/assets/AssetRegistry.h"
#include "engine/assets/ComponentRegistry.h"

namespace Wavecity::CityBuilding {

void RegisterCityTypes(Engine::ComponentRegistry& components, Engine::AssetRegistry& assets) {
    components.Register<City>();
    components.Register<Building>();
    components.Register<Furniture>();
    components.Register<BuildingGroups>();
    components.Register<CityBuildingScene>();
    components.Register<SentPickup>();
    assets.Register<CityBuildingDef>();
}

} // namespace Wavecity::CityBuilding
