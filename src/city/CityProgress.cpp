/*
 * Sums a city's figures in one pass over its buildings, each weighing the same 1/n in the ratio
 * whatever it costs. A record found in the save by city and building id overrides the default,
 * except in a completed city, where saved records are ignored. The final ratio depends on the
 * count of finished buildings as well as on the summed shares.
 */
#include "city/CityProgress.h"

#include "city/Building.h"
#include "meta/SavedData.h"

#include <algorithm>

namespace Wavecity::CityBuilding {

namespace {
int32_t LevelCost(const Building& b, int32_t level) {
    return level >= 0 && level < int32_t(b.levels.size()) ? b.levels[size_t(level)].upgradeCost : 0;
}
} // namespace

CityProgress ReadCityProgress(const std::vector<Building*>& buildings, const std::string& cityId,
                              const CityBuildingData& saved, int32_t level) {
    CityProgress out;
    const auto city = std::find_if(saved.cities.begin(), saved.cities.end(),
                                   [&](const CityData& c) { return c.cityId == cityId; });
    out.completed = city != saved.cities.end() && city->completed;
    // Returns before n is used as a divisor, with only the completed flag filled in.
    if (buildings.empty()) return out;
    const float n = float(buildings.size());
    size_t done = 0;
    for (const Building* b : buildings) {
        BuildingData record{b->id, out.completed ? 1 : 0, 0};
        if (city != saved.cities.end() && !out.completed)
            for (const BuildingData& d : city->buildings)
                if (d.buildingId == b->id) record = d;
        const int32_t first = LevelCost(*b, 0);
        if (record.currentLevel > level) {
            out.ratio += 1 / n;
            ++done;
        }
        // With `level` 0 and four buildings, one at 50 paid of 200 adds 0.25 / 4 = 0.0625.
        if (record.currentLevel <= level && record.paid > 0 && first > 0)
            out.ratio += (float(record.paid) / float(first)) / n;
        out.paid += record.currentLevel > level ? LevelCost(*b, level) : record.paid;
        out.total += LevelCost(*b, level);
        if (record.currentLevel == 0) out.completeCost += std::max<int64_t>(int64_t(first) - record.paid, 0);
    }
    // A whole city is exactly 1, whatever the sum of its shares rounds to: a reward placed at 1 is
    // reached.
    out.ratio = done == buildings.size() ? 1.0f : std::clamp(out.ratio, 0.0f, 1.0f);
    return out;
}

} // namespace Wavecity::CityBuilding
