#pragma once
// Marks the hurting parts of enemies (their bodies and attack zones): touching one costs the character
// a hit, but only while the marker is enabled.
#include "engine/scene/Component.h"

namespace Wavecity {

class DeathZone : public Engine::Component {
    WAVECITY_COMPONENT(DeathZone)
};

} // namespace Wavecity
