/*
 * Turns elapsed time into whole mixer frames, carrying each fraction into the next call.
 */
#include "engine/audio/NullAudio.h"

namespace Engine {

void NullAudio::Update(float dt) {
    if (dt <= 0) return;
    pendingFrames += double(dt) * kAudioSampleRate;
    int frames = int(pendingFrames);
    pendingFrames -= frames;
    mixer.Advance(frames);
}

} // namespace Engine
