#pragma once
// What the application controller asks of the cities, which sit above the meta game: whether they
// decide the worlds (then a won run no longer opens the next world, completing the city does), and
// the completion of a city, named by the level's `city` (its template id).
#include <string>

namespace Wavecity {

class ICityWorlds {
public:
    virtual bool CitiesDecideWorlds() = 0;
    virtual bool IsCityCompleted(const std::string& cityId) = 0;
    virtual void CompleteCity(const std::string& cityId, bool notify) = 0;

protected:
    ~ICityWorlds() = default;
};

} // namespace Wavecity
