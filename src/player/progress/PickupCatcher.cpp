#include "player/progress/PickupCatcher.h"

#include "engine/scene/Scene.h"
#include "gamecore/Pickup.h"
#include "toolkit/features/ABFeatures.h"
#include "toolkit/features/ABFeaturesController.h"

namespace Wavecity {

void PickupCatcher::VisitFields(Engine::FieldVisitor& v) {
    v.Field("radiusForFeatureAutoPickup", radiusForFeatureAutoPickup);
    v.Field("radiusForFeatureWithoutAutoPickup", radiusForFeatureWithoutAutoPickup);
    v.Field("collider", collider);
    v.Field("isMagnetToPickups", isMagnetToPickups);
}

void PickupCatcher::Start() {
    Toolkit::ABFeaturesController* features = Toolkit::ABFeaturesController::Instance();
    const bool waitOnGround =
        features && features->IsFeatureActive(Toolkit::ABFeatures::PICKUP_WAIT_END_STAGE_AUTO_PICK, true);
    radius = waitOnGround ? radiusForFeatureWithoutAutoPickup : radiusForFeatureAutoPickup;
    if (Engine::SphereCollider* area = collider.Get()) area->SetRadius(radius);
}

bool PickupCatcher::TryCatch(Engine::SceneObject& obj) {
    Pickup* pickup = obj.GetComponentInParent<Pickup>(true);
    if (!pickup || !pickup->canBeCatched || pickup->Catched()) return false;
    Catch(*pickup);
    return true;
}

void PickupCatcher::Catch(Pickup& pickup) {
    if (isMagnetToPickups) pickup.moveToTarget = true;
    // The catcher may be gone by the time a flight ends (the character released with the run), so the
    // callback finds it again by id. Two words: it fits the callback's own storage, and a catch
    // allocates nothing.
    Pickup* p = &pickup;
    const Engine::HandleId self = Id();
    pickup.Catch(
        [p, self] {
            if (auto* c = dynamic_cast<PickupCatcher*>(p->GetScene().ResolveComponent(self)))
                c->onCatchPickup.Raise(*p);
        },
        &Object());
}

} // namespace Wavecity
