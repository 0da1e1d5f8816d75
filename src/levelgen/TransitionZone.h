#pragma once
// The end zone of a section. Once ready, the character's transition handler reports reaching it; the
// zone then lets the character pass (at once, or at its animation's event) and tests the pass by depth
// along the zone's forward direction.
#include "engine/render/Animator.h"
#include "engine/scene/Fields.h"
#include "gamecore/CoreBehaviour.h"

#include <functional>

namespace Wavecity {

class TransitionZone : public CoreBehaviour {
    WAVECITY_COMPONENT(TransitionZone)
public:
    using Callback = std::function<void()>;

    // The zone is animated: it owns an animator with the bools "Ready", "IsReached" and "IsPassed",
    // and its "Reached" motion ends with the event "CanPass" after `reachAnimDuration` seconds, which
    // lets the character pass (TransitionCallCanPass). Without animation the zone passes at once.
    bool animated = false;
    float reachAnimDuration = 0.6f;
    Engine::ObjectHandle transitionPointToReach;
    Engine::ObjectHandle transitionPointToPass;
    // Optional obstacles closing the way forward and back while active.
    Engine::ObjectHandle nextBlocker;
    Engine::ObjectHandle previousBlocker;
    float distanceToStartTransition = 10.1f;
    float distanceToTransitionPass = 5;
    // An endless-mode zone is placed wherever the character stands, which may be in front of a wall:
    // on its first frame such a zone turns (by quarter turns about the vertical) toward a way to its
    // pass point that no wall closes, or the least closed one.
    bool faceOpenWay = false;

    Callback callbackOnTransitionReached;
    Callback callbackOnTransitionPassed;
    Engine::ObjectHandle followForPassing;
    bool canPassTransition = false;

    void SetOpenNext(bool isOpen);
    void SetOpenPrevious(bool isOpen);
    void SetReady();
    void DidReach(Engine::SceneObject& transformToWait, Callback reached, Callback passed);
    void CallCanTransition();

    // Null when the zone is not animated.
    Engine::Animator* Anim() { return animated ? &anim : nullptr; }

    void VisitFields(Engine::FieldVisitor& v) override;

protected:
    void Awake() override;
    void Update() override;

private:
    void FaceOpenWay();

    Engine::Animator anim;
    bool facingChosen = false;
};

// On the zone's animated object: its animation event lets the character pass.
class TransitionCallCanPass : public Engine::Component {
    WAVECITY_COMPONENT(TransitionCallCanPass)
public:
    Engine::ComponentHandle<TransitionZone> transitionZone;

    void CallTransitionCanPass();
    void VisitFields(Engine::FieldVisitor& v) override { v.Field("transitionZone", transitionZone); }
};

} // namespace Wavecity
