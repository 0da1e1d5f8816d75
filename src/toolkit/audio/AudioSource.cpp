/*
 * Starts and steers one voice on the registered AudioManager's device. The fields hold the wanted
 * settings: Play copies them into a new voice, and the setters change both the field and a voice
 * already started. The device is looked up on each call, and without one nothing is played.
 */
#include "toolkit/audio/AudioSource.h"

#include "toolkit/audio/AudioManager.h"

namespace Toolkit {

void AudioSource::VisitFields(Engine::FieldVisitor& v) {
    v.Field("clip", clip);
    v.Field("group", group);
    v.Field("volume", volume);
    v.Field("pitch", pitch);
    v.Field("loop", loop);
    v.Field("playOnEnable", playOnEnable);
}

void AudioSource::OnEnable() {
    if (playOnEnable) Play();
}

void AudioSource::Play() {
    Engine::IAudio* audio = AudioManager::Device();
    if (!audio) return;
    // The old voice must stop before its id is overwritten, since Stop could no longer reach it
    // afterwards.
    if (voice.IsValid()) audio->Stop(voice);
    Engine::PlayOptions options;
    options.group = group;
    options.volume = volume;
    options.pitch = pitch;
    options.loop = loop;
    voice = audio->Play(audio->FindClip(clip), options);
}

void AudioSource::Stop() {
    if (!voice.IsValid()) return;
    if (Engine::IAudio* audio = AudioManager::Device()) audio->Stop(voice);
    // Cleared even when there is no device, so a second Stop returns early.
    voice = {};
}

bool AudioSource::IsPlaying() const {
    Engine::IAudio* audio = AudioManager::Device();
    return audio && voice.IsValid() && audio->IsPlaying(voice);
}

void AudioSource::SetVolume(float v) {
    // Kept even with no voice, so a volume set before Play holds from the first sound.
    volume = v;
    if (Engine::IAudio* audio = AudioManager::Device(); audio && voice.IsValid()) audio->SetVolume(voice, v);
}

void AudioSource::SetLoop(bool l) {
    loop = l;
    if (Engine::IAudio* audio = AudioManager::Device(); audio && voice.IsValid()) audio->SetLoop(voice, l);
}

void AudioSource::SetPitch(float p) {
    pitch = p;
    if (Engine::IAudio* audio = AudioManager::Device(); audio && voice.IsValid()) audio->SetPitch(voice, p);
}

} // namespace Toolkit
