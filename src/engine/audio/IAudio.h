#pragma once
// Sound as the game sees it: clips by name, voices that play them in a mixer group, group volumes
// in decibels and a global pause. Update(unscaledDelta) once per frame lets drivers without a device
// move their voices on, so a sound ends after its length in a headless run too.
// Drivers: NullAudio (headless, tests) and the SDL driver in engine/sdl.
#include "engine/audio/AudioMixer.h"

#include <filesystem>

namespace Engine {

class IAudio {
public:
    virtual ~IAudio() = default;

    virtual ClipId AddClip(AudioClip clip) = 0;
    virtual ClipId FindClip(std::string_view name) const = 0;
    virtual float ClipDuration(ClipId clip) const = 0;

    virtual VoiceId Play(ClipId clip, const PlayOptions& options = {}) = 0;
    virtual void Stop(VoiceId voice) = 0;
    virtual void StopAll() = 0;
    virtual bool IsPlaying(VoiceId voice) const = 0;
    virtual void SetVolume(VoiceId voice, float volume) = 0;
    virtual float Volume(VoiceId voice) const = 0;
    virtual void SetPitch(VoiceId voice, float pitch) = 0;
    virtual void SetLoop(VoiceId voice, bool loop) = 0;
    virtual int PlayingCount() const = 0;

    virtual void SetGroupVolumeDb(MixerGroup group, float db) = 0;
    virtual float GroupVolumeDb(MixerGroup group) const = 0;
    // The game's pause of every sound (the player's audio switch).
    virtual void SetPaused(bool paused) = 0;
    virtual bool Paused() const = 0;
    // The platform's pause (the window lost focus): a flag of its own, so that coming back never
    // undoes the player's switch.
    virtual void SetSuspended(bool suspended) = 0;
    virtual bool Suspended() const = 0;

    virtual void Update(float unscaledDeltaTime) = 0;
    // Adds every clip of a folder: synthesised ones (*.json, see ClipSynth) and WAV files, named after
    // their files. A broken file is logged and skipped; answers how many were added.
    int LoadClipFolder(const std::filesystem::path& folder);
};

// The shared implementation over a mixer; drivers lock around each call where a device thread
// reads the mixer.
class MixerAudio : public IAudio {
public:
    ClipId AddClip(AudioClip clip) override;
    ClipId FindClip(std::string_view name) const override;
    float ClipDuration(ClipId clip) const override;
    VoiceId Play(ClipId clip, const PlayOptions& options) override;
    void Stop(VoiceId voice) override;
    void StopAll() override;
    bool IsPlaying(VoiceId voice) const override;
    void SetVolume(VoiceId voice, float volume) override;
    float Volume(VoiceId voice) const override;
    void SetPitch(VoiceId voice, float pitch) override;
    void SetLoop(VoiceId voice, bool loop) override;
    int PlayingCount() const override;
    void SetGroupVolumeDb(MixerGroup group, float db) override;
    float GroupVolumeDb(MixerGroup group) const override;
    void SetPaused(bool paused) override;
    bool Paused() const override;
    void SetSuspended(bool suspended) override;
    bool Suspended() const override;

protected:
    virtual void Lock() const {}
    virtual void Unlock() const {}
    AudioMixer mixer;
};

} // namespace Engine
