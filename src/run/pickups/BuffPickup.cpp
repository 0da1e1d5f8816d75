/*
 * Reads the buff after the base fields and reasserts the buff type before Pickup::Awake runs.
 */
#include "run/pickups/BuffPickup.h"

#include "stats/BuffDef.h"

namespace Wavecity {

void BuffPickup::VisitFields(Engine::FieldVisitor& v) {
    Pickup::VisitFields(v);
    v.Field("buff", buff);
}

void BuffPickup::Awake() {
    type = PickupType::PT_BUFF;
    Pickup::Awake();
}

} // namespace Wavecity
