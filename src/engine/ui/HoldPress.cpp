/*
 * Times presses on a summed clock, clearing each before onHold so the callback may press again.
 */
#include "engine/ui/HoldPress.h"

namespace Engine {

void HoldPress::Update(float dt) {
    now += dt;
    if (pressTime >= 0 && now - pressTime > holdDuration) {
        pressTime = -1;
        if (onHold) onHold();
    }
}

} // namespace Engine
