/*
 * Gives a city's buildings in build order and paints shared scenery locked or final. A group
 * caches its renderers once in Setup, then repaints them whenever the controller reports a changed
 * building. The choice is read afresh from the controller's records, so a group keeps no progress
 * of its own.
 */
#include "city/City.h"

#include "city/Building.h"
#include "city/CityBuildingController.h"
#include "engine/render/MeshRenderer.h"

#include <algorithm>

namespace Wavecity::CityBuilding {

const std::vector<Building*>& City::Buildings() {
    if (!gathered) {
        GetComponentsInChildren(buildings, true);
        std::stable_sort(buildings.begin(), buildings.end(),
                         [](const Building* a, const Building* b) { return a->buildOrder < b->buildOrder; });
        gathered = true;
    }
    return buildings;
}

void BuildingGroups::VisitFields(Engine::FieldVisitor& v) {
    v.Field("ownedBuildings", ownedBuildings);
    v.Field("finalMat", finalMat);
    v.Field("lockedMat", lockedMat);
}

void BuildingGroups::Setup(CityBuildingController& c) {
    controller = &c;
    std::vector<Engine::MeshRenderer*> found;
    GetComponentsInChildren(found, false);
    childRenderers.clear();
    for (Engine::MeshRenderer* r : found)
        childRenderers.push_back(Engine::HandleOf(r));
    // Init selects a building before it sets up the groups, so that event has already passed; the
    // direct call after this line paints the opening state.
    c.onBuildingChanged.Subscribe(this, [this] { UpdateState(); });
    UpdateState();
}

bool BuildingGroups::ShowsLocked() const {
    if (!controller) return true;
    for (const auto& handle : ownedBuildings) {
        Building* b = handle.Get();
        if (!b) continue;
        // The selected building counts as started even with nothing paid, just as UpdateCity shows
        // the next one.
        if (controller->CurrentCityUnlocked && controller->CurrentBuilding() == b) return false;
        const BuildingData& data = controller->GetBuildingData(*b);
        if (data.currentLevel != 0 || data.paid != 0) return false;
    }
    return true;
}

void BuildingGroups::UpdateState() {
    const std::string& material = ShowsLocked() ? lockedMat : finalMat;
    if (material.empty()) return;
    for (const auto& handle : childRenderers)
        if (Engine::MeshRenderer* r = handle.Get()) r->SetMaterial(material);
}

} // namespace Wavecity::CityBuilding
