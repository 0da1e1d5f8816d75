/*
 * Plays mono clips through a fixed array of voices and sums them into one interleaved stereo
 * buffer. Play claims a slot and returns its index and generation; later calls look the voice up
 * through Find, so an id whose sound has ended does nothing. Mix and Advance move the same
 * playback positions, so a stretch of time goes to one or the other. Voices hold clip indices,
 * which stay valid because clips are replaced in place or appended, never removed.
 */
#include "engine/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>

namespace Engine {

float DecibelsToGain(float db) {
    return db <= -80 ? 0.0f : std::pow(10.0f, db / 20.0f);
}

// At least one slot exists, and the vector never changes size afterwards, so an index can stand
// for a slot in a VoiceId.
AudioMixer::AudioMixer(int voiceCount) : voices(size_t(std::max(1, voiceCount))) {}

ClipId AudioMixer::AddClip(AudioClip clip) {
    ClipId existing = FindClip(clip.name);
    if (existing.IsValid()) {
        clips[existing.value].samples = std::move(clip.samples);
        // Voices of the old samples must not read past the new end.
        for (Voice& v : voices)
            if (v.live && v.clip == existing)
                v.position = std::min(v.position, double(clips[existing.value].samples.size()));
        return existing;
    }
    clips.push_back(std::move(clip));
    return ClipId{uint32_t(clips.size() - 1)};
}

ClipId AudioMixer::FindClip(std::string_view name) const {
    for (size_t i = 0; i < clips.size(); ++i)
        if (clips[i].name == name) return ClipId{uint32_t(i)};
    return {};
}

const AudioClip* AudioMixer::GetClip(ClipId id) const {
    return id.IsValid() && id.value < clips.size() ? &clips[id.value] : nullptr;
}

const AudioMixer::Voice* AudioMixer::Find(VoiceId id) const {
    if (!id.IsValid() || id.index >= voices.size()) return nullptr;
    const Voice& v = voices[id.index];
    return v.live && v.generation == id.generation ? &v : nullptr;
}

AudioMixer::Voice* AudioMixer::Find(VoiceId id) {
    return const_cast<Voice*>(static_cast<const AudioMixer*>(this)->Find(id));
}

// Raising the generation makes the id of the ended sound stale: with slot 3 at generation 1,
// release leaves it at 2, so the old id does not match the next sound played there.
void AudioMixer::Release(Voice& v) {
    v.live = false;
    ++v.generation;
}

VoiceId AudioMixer::Play(ClipId clip, const PlayOptions& options) {
    const AudioClip* c = GetClip(clip);
    if (!c || c->samples.empty()) return {};
    if (Silent() && !options.loop) return {};
    Voice* slot = nullptr;
    for (Voice& v : voices)
        if (!v.live) {
            slot = &v;
            break;
        }
    if (!slot) {
        double bestRemaining = 1e300;
        for (Voice& v : voices) {
            if (v.options.loop) continue;
            const AudioClip* vc = GetClip(v.clip);
            // Counts output frames left, not samples: 24000 samples at pitch 2 last 12000 frames
            // and so end before 15000 samples at pitch 1.
            double remaining = (double(vc->samples.size()) - v.position) / std::max(0.01f, v.options.pitch);
            if (remaining < bestRemaining) bestRemaining = remaining, slot = &v;
        }
        if (!slot) return {};
        Release(*slot);
    }
    slot->live = true;
    slot->clip = clip;
    slot->position = 0;
    slot->options = options;
    return VoiceId{uint32_t(slot - voices.data()), slot->generation};
}

void AudioMixer::Stop(VoiceId id) {
    if (Voice* v = Find(id)) Release(*v);
}

void AudioMixer::StopAll() {
    for (Voice& v : voices)
        if (v.live) Release(v);
}

bool AudioMixer::IsPlaying(VoiceId id) const {
    return Find(id) != nullptr;
}

void AudioMixer::SetVolume(VoiceId id, float volume) {
    if (Voice* v = Find(id)) v->options.volume = std::max(0.0f, volume);
}
float AudioMixer::Volume(VoiceId id) const {
    const Voice* v = Find(id);
    return v ? v->options.volume : 0;
}
void AudioMixer::SetPitch(VoiceId id, float pitch) {
    if (Voice* v = Find(id)) v->options.pitch = std::max(0.01f, pitch);
}
void AudioMixer::SetLoop(VoiceId id, bool loop) {
    if (Voice* v = Find(id)) v->options.loop = loop;
}

int AudioMixer::PlayingCount() const {
    int n = 0;
    for (const Voice& v : voices)
        n += v.live ? 1 : 0;
    return n;
}

void AudioMixer::SetGroupVolumeDb(MixerGroup group, float db) {
    groupDb[size_t(group)] = std::clamp(db, -80.0f, 20.0f);
}

float AudioMixer::GroupGain(MixerGroup group) const {
    float g = DecibelsToGain(groupDb[size_t(MixerGroup::Master)]);
    // With master and music both at -20 dB the gain is 0.1 * 0.1 = 0.01. A voice in Master itself
    // skips this, or its volume would count twice.
    if (group != MixerGroup::Master) g *= DecibelsToGain(groupDb[size_t(group)]);
    return g;
}

void AudioMixer::Mix(float* out, int frames) {
    // Zeroed before the silence check, so that a paused mixer gives silence and not the buffer's
    // old contents.
    std::fill(out, out + size_t(std::max(0, frames)) * 2, 0.0f);
    if (Silent() || frames <= 0) return;
    for (Voice& v : voices) {
        if (!v.live) continue;
        const std::vector<float>& s = clips[v.clip.value].samples;
        double len = double(s.size());
        float gain = v.options.volume * GroupGain(v.options.group);
        // Play stores the pitch as given, so the floor is applied here too; at pitch 0 a voice
        // would never reach its end.
        double step = std::max(0.01f, v.options.pitch);
        for (int f = 0; f < frames; ++f) {
            if (v.position >= len) {
                if (!v.options.loop) {
                    Release(v);
                    break;
                }
                v.position = std::fmod(v.position, len);
            }
            size_t a = size_t(v.position);
            // Position 10.25 takes three quarters of sample 10 and one quarter of sample 11. After
            // the last sample a loop blends towards sample 0, while a one-shot repeats the last
            // one.
            size_t b = a + 1 < s.size() ? a + 1 : (v.options.loop ? 0 : a);
            float t = float(v.position - double(a));
            float sample = (s[a] + (s[b] - s[a]) * t) * gain;
            out[f * 2] += sample;
            out[f * 2 + 1] += sample;
            v.position += step;
        }
        // Frees a one-shot that ended exactly with this buffer, so that IsPlaying is already false
        // before the next Mix.
        if (v.live && !v.options.loop && v.position >= len) Release(v);
    }
    for (int i = 0; i < frames * 2; ++i)
        out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

void AudioMixer::Advance(int frames) {
    if (Silent() || frames <= 0) return;
    for (Voice& v : voices) {
        if (!v.live) continue;
        double len = double(clips[v.clip.value].samples.size());
        v.position += double(frames) * std::max(0.01f, v.options.pitch);
        if (v.position >= len) {
            if (v.options.loop) {
                v.position = std::fmod(v.position, len);
            } else {
                Release(v);
            }
        }
    }
}

} // namespace Engine
