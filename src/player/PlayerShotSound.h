#pragma once
// The looping shot sound of the arm weapons: it plays while they keep firing, wanders in pitch
// between two bounds, and is left to finish its current loop once they stop.
#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"

namespace Toolkit {
class AudioSource;
}

namespace Wavecity {

class Player;

class PlayerShotSound : public Engine::Component {
    WAVECITY_COMPONENT(PlayerShotSound)
public:
    Engine::ComponentHandle<Player> player;
    Engine::ComponentHandle<Toolkit::AudioSource> audioSource;
    // Seconds without a shot after which the loop is let go.
    float stopDelay = 0.2f;
    float pitchMin = 0.9f;
    float pitchMax = 1.1f;
    // Pitch units per second.
    float pitchSpeed = 0.5f;
    float pitchDir = 1;

    // One frame with the latest shot at unscaled time `lastShot` (-3.4028235e38 for none).
    void Tick(double lastShot);

    void VisitFields(Engine::FieldVisitor& v) override;

    // The latest unscaled shot time of the weapons the arms hold (-3.4028235e38 when none).
    double LatestArmShot() const;

protected:
    void Update() override;
};

} // namespace Wavecity
