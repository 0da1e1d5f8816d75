#pragma once
// Added by the pickups registry to each pickup that allows auto-catching: after a delay, or once the
// character is far enough, or as soon as the magnet is on, it asks the catcher to take its pickup,
// once.
#include "engine/scene/Fields.h"
#include "gamecore/CoreBehaviour.h"
#include "toolkit/pooling/PooledObjectListener.h"

namespace Wavecity {

class Pickup;
class PickupCatcher;

class PickupAutoCatcher : public CoreBehaviour, public Toolkit::PooledObjectListener {
    WAVECITY_COMPONENT(PickupAutoCatcher)
public:
    Engine::ComponentHandle<Pickup> pickup;
    Engine::ComponentHandle<PickupCatcher> catcher;
    // Game time after which the delay rule applies.
    float autoCatchTime = 0;
    // The catch has been tried; nothing more happens.
    bool autoCatched = false;
    bool isCatchAfterDelayAllowed = true;
    bool isCatchAfterDelayDistanceAllowed = true;

    // Starts the rules over with this catcher (null: none yet; the rules wait for one).
    void Setup(PickupCatcher* newCatcher);
    void AutoCatch();

    // A pickup taken again from its pool tries again once set up.
    void OnRelease() override {}
    void OnReset() override { autoCatched = false; }

protected:
    void Awake() override;
    void Update() override;
};

} // namespace Wavecity
