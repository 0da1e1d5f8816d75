/*
 * Hands a pickup to its catcher without the player touching it, when one of three rules holds:
 * enough time has passed, the catcher is too far away, or the catcher is pulling pickups in. Setup
 * names the catcher and rearms the rules, and the first rule to hold ends the watch.
 */
#include "player/progress/PickupAutoCatcher.h"

#include "gamecore/CoreDef.h"
#include "gamecore/Pickup.h"
#include "player/progress/PickupCatcher.h"
#include "toolkit/features/ABFeatures.h"
#include "toolkit/features/ABFeaturesController.h"

namespace Wavecity {

void PickupAutoCatcher::Awake() {
    pickup = Engine::ComponentHandle<Pickup>(GetComponent<Pickup>());
}

void PickupAutoCatcher::Setup(PickupCatcher* newCatcher) {
    catcher = Engine::ComponentHandle<PickupCatcher>(newCatcher);
    autoCatched = false;
    const CoreDef* core = GetCoreDef();
    // Fixes the deadline now: set up at time 12 with a delay of 3, the pickup is due after 15.
    autoCatchTime = float(GetTime().Now()) + (core ? core->autoPickupDelay : 0.0f);
    Toolkit::ABFeaturesController* features = Toolkit::ABFeaturesController::Instance();
    const bool waitOnGround =
        features && features->IsFeatureActive(Toolkit::ABFeatures::PICKUP_WAIT_END_STAGE_AUTO_PICK, true);
    isCatchAfterDelayAllowed = !waitOnGround;
    isCatchAfterDelayDistanceAllowed = !waitOnGround;
}

void PickupAutoCatcher::AutoCatch() {
    if (PickupCatcher* c = catcher.Get()) c->TryCatch(Object());
    // Set whatever TryCatch did, so there is one attempt per Setup.
    autoCatched = true;
}

void PickupAutoCatcher::Update() {
    if (autoCatched) return;
    PickupCatcher* c = catcher.Get();
    // No catcher yet (a pickup placed while the run was being built): the rules wait for one.
    if (!c) return;
    const CoreDef* core = GetCoreDef();
    const float delay = core ? core->autoPickupDelay : 0.0f;
    const float distance = core ? core->autoPickupDistance : 0.0f;
    // A delay of 0 switches this rule off; it does not mean an immediate catch. The distance rule
    // treats 0 the same way.
    if (isCatchAfterDelayAllowed && delay > 0 && GetTime().Now() > double(autoCatchTime)) {
        AutoCatch();
        return;
    }
    if (isCatchAfterDelayDistanceAllowed && distance > 0 &&
        Engine::Vector3::Distance(GetTransform().Position(), c->GetTransform().Position()) > distance) {
        AutoCatch();
        return;
    }
    // Not tied to the two flags, so the magnet works even while pickups wait on the ground.
    if (c->isMagnetToPickups) AutoCatch();
}

} // namespace Wavecity
