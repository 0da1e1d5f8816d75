#pragma once
// Placed in section templates: when its section is created it draws one entry of its pool and places
// that pickup through the pickups registry among its parents, with a quantity drawn in the entry's
// range. It draws with a generator of its own, so a section's content never shifts the draws of the
// level build.
#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"
#include "toolkit/random/RandomPoolElement.h"

#include <cstdint>
#include <vector>

namespace Wavecity {

class PickupSpawner : public Engine::Component {
    WAVECITY_COMPONENT(PickupSpawner)
public:
    struct PickupPoolDef {
        Engine::TemplateRef prefab;
        int32_t contentQtyMin = 1;
        // Included.
        int32_t contentQtyMax = 1;

        void VisitFields(Engine::FieldVisitor& v) {
            v.Field("prefab", prefab);
            v.Field("contentQtyMin", contentQtyMin);
            v.Field("contentQtyMax", contentQtyMax);
        }
    };
    struct PickupRandomElem : Toolkit::RandomPoolElement<PickupPoolDef> {};

    std::vector<PickupRandomElem> pickupToSpawn;
    float randomRadius = 0;

    void VisitFields(Engine::FieldVisitor& v) override {
        v.Field("pickupToSpawn", pickupToSpawn);
        v.Field("randomRadius", randomRadius);
    }

protected:
    void Awake() override;
};

} // namespace Wavecity
