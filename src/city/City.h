#pragma once
// The root of a city template; the object's name is the city id. Its buildings, found once under
// it (inactive ones too), come in build order: ascending buildOrder, equal orders in scene order.
#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"

#include <string>
#include <vector>

namespace Engine {
class MeshRenderer;
}

namespace Wavecity::CityBuilding {

class Building;
class CityBuildingController;

class City : public Engine::Component {
    WAVECITY_COMPONENT(City)
public:
    const std::vector<Building*>& Buildings();

private:
    std::vector<Building*> buildings;
    bool gathered = false;
};

// Scenery shared by several buildings (a quay under three warehouses): locked while none of them is
// started, in its final look once any is.
class BuildingGroups : public Engine::Component {
    WAVECITY_COMPONENT(BuildingGroups)
public:
    std::vector<Engine::ComponentHandle<Building>> ownedBuildings;
    std::string finalMat;
    std::string lockedMat;

    void Setup(CityBuildingController& controller);
    // Locked while no owned building is started (nor the selected one of a city that may be built).
    bool ShowsLocked() const;
    void VisitFields(Engine::FieldVisitor& v) override;

private:
    void UpdateState();
    CityBuildingController* controller = nullptr;
    std::vector<Engine::ComponentHandle<Engine::MeshRenderer>> childRenderers;
};

} // namespace Wavecity::CityBuilding
