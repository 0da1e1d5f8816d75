/*
 * Counts the sounds the mixer accepted and advances it by whole frames of elapsed time.
 */
#include "engine/audio/NullAudio.h"

namespace Engine {

VoiceId NullAudio::Play(ClipId clip, const PlayOptions& options) {
    const VoiceId voice = MixerAudio::Play(clip, options);
    if (voice.IsValid()) {
        if (const AudioClip* c = mixer.GetClip(clip)) ++byClip[c->name];
        ++byGroup[size_t(options.group)];
    }
    return voice;
}

int NullAudio::PlayCount(std::string_view clip) const {
    auto it = byClip.find(clip);
    return it == byClip.end() ? 0 : it->second;
}

void NullAudio::Update(float dt) {
    if (dt <= 0) return;
    // The fraction carries over: at 735.6 pending frames, 735 advance and 0.6 waits for the next
    // call.
    pendingFrames += double(dt) * kAudioSampleRate;
    int frames = int(pendingFrames);
    pendingFrames -= frames;
    mixer.Advance(frames);
}

} // namespace Engine
