#pragma once
// What the application controller asks of the cities, which sit above the meta game: whether they
// decide the worlds (then a won run no longer opens the next world, completing the city does), the
// completion of a city, named by the level's `city` (its template id), and how far a city is built,
// read from the save alone (the city need not have been shown).
#include <cstdint>
#include <string>

namespace Wavecity {

// How far a city is built, at its first level (a building counts from its first level on).
struct CityProgress {
    // The completion ratio, 0 to 1: each built building counts 1 / n, one paid in part its share.
    float ratio = 0;
    // City coins paid so far, and the cost of every building's first level.
    int64_t paid = 0;
    int64_t total = 0;
    // City coins still needed to complete the city.
    int64_t completeCost = 0;
    bool completed = false;
};

class ICityWorlds {
public:
    virtual bool CitiesDecideWorlds() = 0;
    virtual bool IsCityCompleted(const std::string& cityId) = 0;
    virtual void CompleteCity(const std::string& cityId, bool notify) = 0;
    // Changes nothing, not even the records a first look at a city would make.
    virtual CityProgress GetCityProgress(const std::string& cityId) = 0;

protected:
    ~ICityWorlds() = default;
};

} // namespace Wavecity
