#pragma once
// The software mixer behind every audio driver: clips, a fixed set of voices that play them, and
// three mixer groups (master, music, effects) with volumes in decibels. Music and effects both feed
// the master group. Not thread-safe by itself: the SDL driver locks its device around each call.
// Playing never allocates; with every voice busy, a new sound takes the one-shot voice nearest its
// end.
#include "engine/audio/AudioClip.h"

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

namespace Engine {

enum class MixerGroup : uint8_t { Master = 0, Music = 1, Effects = 2 };

struct ClipId {
    uint32_t value = UINT32_MAX;
    constexpr bool IsValid() const { return value != UINT32_MAX; }
    constexpr bool operator==(const ClipId&) const = default;
};

// A voice slot and its generation: once its sound ends, the id reads as not playing.
struct VoiceId {
    uint32_t index = UINT32_MAX;
    uint32_t generation = 0;
    constexpr bool IsValid() const { return index != UINT32_MAX; }
    constexpr bool operator==(const VoiceId&) const = default;
};

struct PlayOptions {
    MixerGroup group = MixerGroup::Effects;
    float volume = 1;
    float pitch = 1; // playback rate: 2 is an octave up
    bool loop = false;
};

// Decibels to a linear gain; -80 dB and below is silence.
float DecibelsToGain(float db);

class AudioMixer {
public:
    explicit AudioMixer(int voiceCount = 48);

    // Adds a clip, or replaces the samples of the one of the same name (keeping its id).
    ClipId AddClip(AudioClip clip);
    ClipId FindClip(std::string_view name) const;
    const AudioClip* GetClip(ClipId id) const;
    size_t ClipCount() const { return clips.size(); }

    // An invalid id when the clip is unknown or empty, or every voice is looping.
    VoiceId Play(ClipId clip, const PlayOptions& options = {});
    void Stop(VoiceId voice);
    void StopAll();
    bool IsPlaying(VoiceId voice) const;
    void SetVolume(VoiceId voice, float volume);
    float Volume(VoiceId voice) const;
    void SetPitch(VoiceId voice, float pitch);
    void SetLoop(VoiceId voice, bool loop);
    int PlayingCount() const;

    void SetGroupVolumeDb(MixerGroup group, float db);
    float GroupVolumeDb(MixerGroup group) const { return groupDb[size_t(group)]; }
    // Pauses every voice where it is (the listener's pause, which the player's audio switch
    // drives). Suspended is the platform's pause (focus lost), kept apart so that one never undoes
    // the other: the mix is silent while either holds. A one-shot started then is not kept (it
    // would pile up with every other and burst out at once on resuming); a loop waits.
    void SetPaused(bool paused) { this->paused = paused; }
    bool Paused() const { return paused; }
    void SetSuspended(bool suspended) { this->suspended = suspended; }
    bool Suspended() const { return suspended; }
    bool Silent() const { return paused || suspended; }

    // Adds `frames` interleaved stereo frames of the mix into `out` (zeros it first).
    void Mix(float* out, int frames);
    // Moves every voice on by `frames` without producing sound (drivers without a device).
    void Advance(int frames);

private:
    struct Voice {
        uint32_t generation = 1;
        bool live = false;
        ClipId clip;
        double position = 0;
        PlayOptions options;
    };
    const Voice* Find(VoiceId id) const;
    Voice* Find(VoiceId id);
    float GroupGain(MixerGroup group) const;
    void Release(Voice& v);

    std::vector<AudioClip> clips;
    std::vector<Voice> voices;
    std::array<float, 3> groupDb{0, 0, 0};
    bool paused = false;
    bool suspended = false;
};

} // namespace Engine
