/*
 * Drives the volumes of the mixer's groups and decides which music source is current. Each group's
 * switch and volume are remembered apart and sent together through ApplyGroup, so changing one
 * never loses the other. PlayMusic and CrossFadeMusic first cancel a running cross-fade, which is
 * a routine that moves both tracks' volumes once per frame.
 */
#include "toolkit/audio/AudioManager.h"

#include "engine/scene/Time.h"

#include <algorithm>
#include <cmath>

namespace Toolkit {

void AudioManager::VisitFields(Engine::FieldVisitor& v) {
    v.Field("sfxGroup", sfxGroup);
    v.Field("musicGroup", musicGroup);
    v.Field("currentMusicSource", currentMusicSource);
}

Engine::IAudio* AudioManager::Device() {
    AudioManager* manager = Instance();
    return manager ? manager->mixer : nullptr;
}

void AudioManager::Setup(bool masterEnabled, bool sfxEnabled, bool musicEnabled) {
    SetMasterEnabled(masterEnabled);
    SetMusicEnabled(musicEnabled);
    SetSFXEnabled(sfxEnabled);
}

// Works by pausing and not by group volumes, so the music and effects switches keep their state.
void AudioManager::SetMasterEnabled(bool enabled) {
    if (mixer) mixer->SetPaused(!enabled);
}

float AudioManager::VolumeDb(float volume) {
    // Zero is caught first because its logarithm is minus infinity. A volume of 0.5 gives about -6
    // dB, and 1 gives 0.
    return volume <= 0 ? OffDb : std::min(OnDb, 20 * std::log10(volume));
}

void AudioManager::ApplyGroup(Engine::MixerGroup group, bool enabled, float volume) {
    if (mixer) mixer->SetGroupVolumeDb(group, enabled ? VolumeDb(volume) : OffDb);
}

void AudioManager::SetMusicEnabled(bool enabled) {
    musicEnabled = enabled;
    ApplyGroup(musicGroup, musicEnabled, musicVolume);
}

void AudioManager::SetSFXEnabled(bool enabled) {
    sfxEnabled = enabled;
    ApplyGroup(sfxGroup, sfxEnabled, sfxVolume);
}

void AudioManager::SetMusicVolume(float volume) {
    musicVolume = std::clamp(volume, 0.0f, 1.0f);
    ApplyGroup(musicGroup, musicEnabled, musicVolume);
}

void AudioManager::SetSFXVolume(float volume) {
    sfxVolume = std::clamp(volume, 0.0f, 1.0f);
    ApplyGroup(sfxGroup, sfxEnabled, sfxVolume);
}

void AudioManager::CancelCrossFade() {
    if (crossFade.IsRunning()) StopRoutine(crossFade);
    crossFade.Reset();
    // The track being faded out would otherwise play on, at whatever volume it had reached, with
    // nothing left to stop it.
    if (AudioSource* old = fadingOut.Get(); old && old != currentMusicSource.Get()) old->Stop();
    fadingOut.Reset();
}

void AudioManager::PlayMusic(AudioSource* source) {
    CancelCrossFade();
    StopCurrentMusic();
    // With no source this only stops the music, and the stopped track stays the current one.
    if (!source) return;
    // An earlier fade may have left this source below full volume.
    source->SetVolume(1);
    source->Play();
    currentMusicSource = Engine::HandleOf(source);
}

void AudioManager::StopCurrentMusic() {
    if (AudioSource* current = currentMusicSource.Get()) current->Stop();
}

void AudioManager::CrossFadeMusic(AudioSource* newSource, float duration) {
    // Going back to the track that is still fading out stops it here, and it then starts again as
    // the new one.
    CancelCrossFade();
    AudioSource* old = currentMusicSource.Get();
    if (old == newSource) old = nullptr; // fading a track into itself would end by stopping it
    currentMusicSource = Engine::HandleOf(newSource);
    if (!newSource) {
        if (old) old->Stop();
        return;
    }
    // No time to fade in (or no routine can run): switch at once rather than divide by zero.
    if (duration <= 0 || !IsActiveAndEnabled()) {
        if (old) old->Stop();
        newSource->SetVolume(1);
        newSource->Play();
        return;
    }
    // Lets CancelCrossFade find and stop the old track if the fade is cut short.
    fadingOut = Engine::HandleOf(old);
    crossFade = StartRoutine(CrossFade(fadingOut, currentMusicSource, duration));
}

// Takes handles because the sources may be destroyed between frames: a lost one is skipped while
// the other keeps fading.
Engine::Routine AudioManager::CrossFade(Engine::ComponentHandle<AudioSource> from,
                                        Engine::ComponentHandle<AudioSource> to, float duration) {
    if (AudioSource* in = to.Get()) {
        // Silenced before Play, or the track would be heard at its old volume until the first step
        // of the fade.
        in->SetVolume(0);
        in->Play();
    }
    const double start = GetTime().UnscaledNow();
    for (;;) {
        co_await Engine::EndOfFrame();
        const float t = float(GetTime().UnscaledNow() - start);
        // The cap makes the last step land exactly on 0 and 1: with a duration of 2, t = 0.5 gives
        // 0.25 and a late t = 2.3 gives 1.
        const float k = std::min(t / duration, 1.0f);
        if (AudioSource* out = from.Get()) out->SetVolume(1 - k);
        if (AudioSource* in = to.Get()) in->SetVolume(k);
        if (t >= duration) break;
    }
    if (AudioSource* out = from.Get()) out->Stop();
    fadingOut.Reset();
}

} // namespace Toolkit
