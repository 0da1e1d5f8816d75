#pragma once
// The kill sound, rate limited so that a crowd dying at once does not deafen.
#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"
#include "toolkit/audio/SFX.h"
#include "toolkit/features/UniqueInstance.h"

namespace Engine {
class Transform;
}

namespace Wavecity {

class AiKillSounds : public Toolkit::UniqueInstance<AiKillSounds> {
    WAVECITY_COMPONENT(AiKillSounds)
public:
    float minDelay = 0.05f;
    float pitchMin = 0.9f;
    float pitchMax = 1.1f;
    Toolkit::SFX sfx;
    float lastShot = -1000;
    // Kill sounds played so far.
    int playedCount = 0;

    // Plays the kill sound at `at`, unless one played less than minDelay ago.
    void NotifyKill(Engine::Transform& at);

    void VisitFields(Engine::FieldVisitor& v) override;
};

} // namespace Wavecity
