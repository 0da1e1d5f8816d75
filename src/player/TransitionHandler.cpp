/*
 * Watches the distance between the character and the reach point of the current transition zone,
 * and starts the transition once when it gets close enough. The zone then drives the rest through
 * two callbacks, which release the character and raise the later events.
 */
#include "player/TransitionHandler.h"

#include "engine/scene/Scene.h"
#include "levelgen/TransitionZone.h"
#include "player/Player.h"
#include "stats/UpgradableStat.h"

namespace Wavecity {

void TransitionHandler::VisitFields(Engine::FieldVisitor& v) {
    CoreBehaviour::VisitFields(v);
    v.Field("fxInfiniteOnTransition", fxInfiniteOnTransition);
    v.Field("transitionZone", transitionZone);
}

void TransitionHandler::SetTransitionZone(TransitionZone* zone) {
    transitionZone = Engine::ComponentHandle<TransitionZone>(zone);
}

TransitionZone* TransitionHandler::GetTransitionZone() const {
    return transitionZone.Get();
}

void TransitionHandler::Update() {
    if (!canTransition) return;
    TransitionZone* zone = transitionZone.Get();
    if (!zone) return;
    Engine::SceneObject* point = zone->transitionPointToReach.Get();
    if (!point) return;
    // The comparison is strict, so a start distance of 0 never triggers.
    const float d = Engine::Vector3::Distance(point->GetTransform().Position(), GetTransform().Position());
    if (d < zone->distanceToStartTransition) {
        // Cleared before the call so that the reach fires once; a listener may arm the test again
        // during the call without it being overwritten afterwards.
        canTransition = false;
        DidReachTransition();
    }
}

void TransitionHandler::DidReachTransition() {
    if (!Enabled()) return;
    TransitionZone* zone = transitionZone.Get();
    onReachTransitionFirstStep.Raise();
    if (!levelDesignMode) SetCharacterSpeedRatio(0);
    if (!zone) return;
    // The callbacks hold a handle instead of `this`, because the zone may run them after this
    // component is gone; they then do nothing.
    Engine::ComponentHandle<TransitionHandler> self(this);
    zone->DidReach(
        Object(),
        [self] {
            if (TransitionHandler* h = self.Get()) {
                h->SetCharacterSpeedRatio(1);
                h->onReachTransitionReachedFull.Raise();
            }
        },
        [self] {
            if (TransitionHandler* h = self.Get()) h->onReachTransitionPassed.Raise();
        });
}

void TransitionHandler::SetCharacterSpeedRatio(float ratio) {
    if (Player* player = GetComponentInParent<Player>(true)) player->speedRatioBlockerAnimation = ratio;
}

} // namespace Wavecity
