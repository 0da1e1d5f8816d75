#pragma once
// How far a city is built, from its buildings and the saved records alone: the figures the city
// screen, the main menu's progression bar and the world rewards read. It works on a live city as
// well as on a template's prototype, and never adds a record (a building without one has nothing
// paid; every building of a completed city stands at level 1).
#include "meta/CityWorlds.h"

#include <string>
#include <vector>

namespace Wavecity {
struct CityBuildingData;
}

namespace Wavecity::CityBuilding {

class Building;

// `level`: a building counts as done once its saved level exceeds it (0: once built).
CityProgress ReadCityProgress(const std::vector<Building*>& buildings, const std::string& cityId,
                              const CityBuildingData& saved, int32_t level = 0);

} // namespace Wavecity::CityBuilding
