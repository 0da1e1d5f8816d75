#pragma once
// The cities' figures for the end-of-session summary, as the save holds them: per city id, the
// buildings built out of how many, the levels reached in all, and whether it is complete.
#include <nlohmann/json_fwd.hpp>

namespace Wavecity {
class AppController;
}

namespace Wavecity::CityBuilding {
nlohmann::json CitiesJson(AppController& app);
}
