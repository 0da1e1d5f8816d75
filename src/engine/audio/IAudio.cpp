/*
 * Implements the engine's sound calls by forwarding them to one shared mixer, with Lock and Unlock
 * around each mixer call. Both hooks do nothing by default; a driver whose device thread reads the
 * mixer overrides them. Results are copied into a local before Unlock, so nothing is read from the
 * mixer once the lock is released.
 */
#include "engine/audio/IAudio.h"

#include "engine/audio/ClipSynth.h"

namespace Engine {

// Goes through the virtual AddClip, so a locking driver takes its lock once per clip, not once for
// the whole set.
void IAudio::AddStockClips() {
    for (auto& clip : ClipSynth::StockClips())
        AddClip(std::move(clip));
}

ClipId MixerAudio::AddClip(AudioClip clip) {
    Lock();
    ClipId id = mixer.AddClip(std::move(clip));
    Unlock();
    return id;
}
ClipId MixerAudio::FindClip(std::string_view name) const {
    Lock();
    ClipId id = mixer.FindClip(name);
    Unlock();
    return id;
}
float MixerAudio::ClipDuration(ClipId clip) const {
    Lock();
    // The pointer is used only while the lock is held. An id for which the mixer gives null has a
    // duration of 0.
    const AudioClip* c = mixer.GetClip(clip);
    float d = c ? c->Duration() : 0;
    Unlock();
    return d;
}
VoiceId MixerAudio::Play(ClipId clip, const PlayOptions& options) {
    Lock();
    VoiceId v = mixer.Play(clip, options);
    Unlock();
    return v;
}
void MixerAudio::Stop(VoiceId voice) {
    Lock();
    mixer.Stop(voice);
    Unlock();
}
void MixerAudio::StopAll() {
    Lock();
    mixer.StopAll();
    Unlock();
}
bool MixerAudio::IsPlaying(VoiceId voice) const {
    Lock();
    bool p = mixer.IsPlaying(voice);
    Unlock();
    return p;
}
void MixerAudio::SetVolume(VoiceId voice, float volume) {
    Lock();
    mixer.SetVolume(voice, volume);
    Unlock();
}
float MixerAudio::Volume(VoiceId voice) const {
    Lock();
    float v = mixer.Volume(voice);
    Unlock();
    return v;
}
void MixerAudio::SetPitch(VoiceId voice, float pitch) {
    Lock();
    mixer.SetPitch(voice, pitch);
    Unlock();
}
void MixerAudio::SetLoop(VoiceId voice, bool loop) {
    Lock();
    mixer.SetLoop(voice, loop);
    Unlock();
}
int MixerAudio::PlayingCount() const {
    Lock();
    int n = mixer.PlayingCount();
    Unlock();
    return n;
}
void MixerAudio::SetGroupVolumeDb(MixerGroup group, float db) {
    Lock();
    mixer.SetGroupVolumeDb(group, db);
    Unlock();
}
float MixerAudio::GroupVolumeDb(MixerGroup group) const {
    Lock();
    float db = mixer.GroupVolumeDb(group);
    Unlock();
    return db;
}
void MixerAudio::SetPaused(bool paused) {
    Lock();
    mixer.SetPaused(paused);
    Unlock();
}
bool MixerAudio::Paused() const {
    Lock();
    bool p = mixer.Paused();
    Unlock();
    return p;
}

} // namespace Engine
