#pragma once
// Added to an enemy by a freezing or stunning hit. A freeze with `block` stops the body dead; without
// it (a stun) the enemy keeps its body and turn rate but cannot accelerate. Each freeze is its own
// component, so freezes overlap and each restores movement when it ends.
#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"
#include "engine/scene/Routine.h"

#include <cstdint>

namespace Wavecity {

class AI;
class DeathZone;

class FreezeAI : public Engine::Component {
    WAVECITY_COMPONENT(FreezeAI)
public:
    Engine::ComponentHandle<AI> ai;
    Engine::ComponentHandle<DeathZone> deathZone;
    // Damage dealt, ignoring shields, when the freeze ends.
    int32_t damages = 0;

    // Freezes the enemy among this component's parents for `duration` seconds.
    void FreezeNow(float duration, bool block, int32_t damages);
    bool IsRunning() const { return running; }

    void VisitFields(Engine::FieldVisitor& v) override;

private:
    Engine::Routine Unfreeze(float duration);
    bool running = false;
};

} // namespace Wavecity
