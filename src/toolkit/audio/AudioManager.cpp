/*
 * Drives the mixer's group volumes and moves the music from one AudioSource to another. Both ways
 * of changing the track first run CancelCrossFade, so at most one fade routine exists and no
 * half-faded track is left playing. The fade itself is a routine that holds handles rather than
 * pointers, since a source may be destroyed between two frames. AudioSource reaches the mixer
 * through Device, so the mixer has to be set before sounds are started.
 */
#include "toolkit/audio/AudioManager.h"

#include "engine/scene/Time.h"

#include <algorithm>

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

void AudioManager::SetMasterEnabled(bool enabled) {
    if (mixer) mixer->SetPaused(!enabled);
}

// Only the group's level changes: no source is stopped, so a track keeps running while it is
// switched off.
void AudioManager::SetMusicEnabled(bool enabled) {
    if (mixer) mixer->SetGroupVolumeDb(musicGroup, enabled ? OnDb : OffDb);
}

void AudioManager::SetSFXEnabled(bool enabled) {
    if (mixer) mixer->SetGroupVolumeDb(sfxGroup, enabled ? OnDb : OffDb);
}

// Must run before currentMusicSource is changed, because the test below compares the fading track
// with the track that is current now.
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
    // Stopping leaves currentMusicSource as it was, so after a null source the handle still names
    // the stopped track.
    StopCurrentMusic();
    if (!source) return;
    source->SetVolume(1);
    source->Play();
    currentMusicSource = Engine::HandleOf(source);
}

void AudioManager::StopCurrentMusic() {
    if (AudioSource* current = currentMusicSource.Get()) current->Stop();
}

void AudioManager::CrossFadeMusic(AudioSource* newSource, float duration) {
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
    // Kept in a member as well as in the routine, so that CancelCrossFade can stop the old track
    // once the routine is gone.
    fadingOut = Engine::HandleOf(old);
    crossFade = StartRoutine(CrossFade(fadingOut, currentMusicSource, duration));
}

Engine::Routine AudioManager::CrossFade(Engine::ComponentHandle<AudioSource> from,
                                        Engine::ComponentHandle<AudioSource> to, float duration) {
    if (AudioSource* in = to.Get()) {
        // Silent before Play, which hands the stored volume to the device; the other order would
        // start the track at its old volume.
        in->SetVolume(0);
        in->Play();
    }
    const double start = GetTime().Now();
    for (;;) {
        co_await Engine::EndOfFrame();
        const float t = float(GetTime().Now() - start);
        // Clamped because the last frame usually lands past the end. With a duration of 2, t = 0.5
        // gives 0.25 in and 0.75 out, and t = 2.1 gives 1 and 0.
        const float k = std::min(t / duration, 1.0f);
        if (AudioSource* out = from.Get()) out->SetVolume(1 - k);
        if (AudioSource* in = to.Get()) in->SetVolume(k);
        if (t >= duration) break;
    }
    if (AudioSource* out = from.Get()) out->Stop();
    // Forgets the finished track, so that a later CancelCrossFade does not stop it if something
    // else has started it again.
    fadingOut.Reset();
}

} // namespace Toolkit
