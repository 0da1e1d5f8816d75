#pragma once
// What the folders below the run may ask about the run being played, without knowing the run
// controller: the run controller derives from it. A component looks it up once (RunState::Of) and
// keeps a handle.
#include "gamecore/CoreBehaviour.h"

namespace Wavecity {

class IInputsListener;

class RunState : public CoreBehaviour {
public:
    // True while the run is being played: not before its start, not after its end.
    virtual bool IsPlaying() const = 0;
    // Who takes the player's input now (the character, a menu...); null when nobody does.
    virtual IInputsListener* GetCurrentInputsListener() const = 0;

    // The run of a component: the nearest among its parents, else the first in its scene; null in a
    // scene without a run.
    static RunState* Of(const Engine::Component& component);
};

} // namespace Wavecity
