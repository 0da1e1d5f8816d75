#pragma once
// The vehicle that collects the character after the win: it flies in, takes the character and flies
// away with it.
#include "engine/math/Vector.h"
#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"
#include "engine/scene/Routine.h"

#include <functional>
#include <string>

namespace Wavecity {

class FinalCopter : public Engine::Component {
    WAVECITY_COMPONENT(FinalCopter)
public:
    // Relative to the character: where it starts, where it takes the character, and (from the
    // character's position at the catch) where it ends.
    Engine::Vector3 preDelta{0, 20, -30};
    Engine::Vector3 catchDelta{0, 3, 0};
    Engine::Vector3 postDelta{0, 20, 40};
    float moveInSpeed = 15;
    // Per axis.
    float moveOutSpeed = 10;

    // One step per frame, each at the end of the frame; `onCatch` runs when the character is taken.
    Engine::Routine MainRoutine(Engine::ObjectHandle player, std::function<void()> onCatch);

    void VisitFields(Engine::FieldVisitor& v) override;
    // Why the vehicle could never take the character away (a speed not above 0); empty when it can.
    std::string SpeedProblem() const;
};

} // namespace Wavecity
