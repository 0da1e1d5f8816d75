#pragma once
// Audio without a device: the mixer runs and voices move on with the frame's real time, so sounds
// end when they would have, but nothing is heard.
#include "engine/audio/IAudio.h"

namespace Engine {

class NullAudio final : public MixerAudio {
public:
    void Update(float unscaledDeltaTime) override;

private:
    double pendingFrames = 0;
};

} // namespace Engine
