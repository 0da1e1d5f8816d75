#pragma once
// On the character: watches the current section's transition zone once the run allows a transition,
// and reports reaching and passing it.
#include "engine/core/Event.h"
#include "engine/scene/Fields.h"
#include "gamecore/CoreBehaviour.h"

namespace Wavecity {

class TransitionZone;

class TransitionHandler : public CoreBehaviour {
    WAVECITY_COMPONENT(TransitionHandler)
public:
    // Played at the character when a section changes in endless mode.
    Engine::TemplateRef fxInfiniteOnTransition;
    Engine::ComponentHandle<TransitionZone> transitionZone;
    // The reach test runs; set by the run controller when a stage completes, cleared by the reach.
    bool canTransition = false;

    Engine::Event<> onReachTransitionFirstStep;
    Engine::Event<> onReachTransitionReachedFull;
    Engine::Event<> onReachTransitionPassed;

    void SetTransitionZone(TransitionZone* zone);
    TransitionZone* GetTransitionZone() const;
    void DidReachTransition();

    // Layout of the run: in endless mode the character is held while the zone accepts it. Set by the
    // run controller at warm-up.
    bool levelDesignMode = true;

    void VisitFields(Engine::FieldVisitor& v) override;

protected:
    void Update() override;

private:
    // The character's movement gate (1 free, 0 held).
    void SetCharacterSpeedRatio(float ratio);
};

// On the character: the victory event.
class WinHandler : public Engine::Component {
    WAVECITY_COMPONENT(WinHandler)
public:
    Engine::Event<> onWin;
    void DidWin() { onWin.Raise(); }
};

} // namespace Wavecity
