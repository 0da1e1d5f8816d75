#pragma once
// Added to an enemy by a slowing hit: its SpeedRatio drops for a while. A new slow restarts the
// timer of the same component.
#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"
#include "engine/scene/Routine.h"

namespace Wavecity {

class AI;

class SlowDownAI : public Engine::Component {
    WAVECITY_COMPONENT(SlowDownAI)
public:
    Engine::ComponentHandle<AI> ai;

    void SlowNow(float duration, float ratio);

private:
    Engine::Routine EndSlow(float duration);
    Engine::RoutineHandle slowRoutine;
};

} // namespace Wavecity
