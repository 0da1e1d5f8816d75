/*
 * Synthesizes the built-in sounds from simple waveforms. Make layers several voices into one clip,
 * each with its own start time, and Render adds one voice to the sample buffer, shaped by its
 * pitch glide and envelope. Because Render only adds, layers may overlap and go past full scale.
 * StockClips therefore limits every sample once at the end, after the music loop has joined the
 * list.
 */
#include "engine/audio/ClipSynth.h"

#include <algorithm>
#include <cmath>

namespace Engine::ClipSynth {

namespace {
constexpr float kTwoPi = 6.2831853f;

AudioClip Make(const char* name, std::initializer_list<std::pair<Voice, float>> voices) {
    AudioClip clip;
    clip.name = name;
    uint32_t seed = 1;
    // Start times are in seconds: 0.05 begins at sample 2400. Each layer takes the next seed, so
    // two noise layers in a clip differ while every run builds the same samples.
    for (const auto& [voice, start] : voices)
        Render(clip.samples, voice, size_t(start * kAudioSampleRate), seed++);
    return clip;
}
} // namespace

float Envelope::Level(float t, float duration) const {
    if (t < 0 || t >= duration) return 0;
    float level;
    if (t < attack) {
        level = attack > 0 ? t / attack : 1;
    } else if (t < attack + decay) {
        // Falls in a straight line from 1 to the sustain level: with sustain 0.8, halfway through
        // the decay gives 1 - 0.2 * 0.5 = 0.9.
        level = 1 - (1 - sustain) * (decay > 0 ? (t - attack) / decay : 1);
    } else {
        level = sustain;
    }
    float untilEnd = duration - t;
    // Release is the last part of the duration, not extra time after it. It scales whatever level
    // was reached, so a sound too short for its attack and decay still fades to zero.
    if (release > 0 && untilEnd < release) level *= untilEnd / release;
    return level;
}

float Note(int semitones) {
    // Counts semitones from A4 at 440 Hz; 12 gives 880 and -12 gives 220.
    return 440.0f * std::pow(2.0f, float(semitones) / 12.0f);
}

void Render(std::vector<float>& out, const Voice& v, size_t offset, uint32_t seed) {
    size_t n = size_t(std::max(0.0f, v.duration) * kAudioSampleRate);
    // Only grows the buffer, so layers already rendered are kept.
    if (out.size() < offset + n) out.resize(offset + n, 0);
    double phase = 0;
    uint32_t noise = seed * 747796405u + 2891336453u;
    float held = 0;
    float ratio = v.startFrequency > 0 ? v.endFrequency / v.startFrequency : 1;
    for (size_t i = 0; i < n; ++i) {
        float t = float(i) / kAudioSampleRate;
        // The glide is by ratio, equal time for each octave: from 880 to 220 it passes 440 at half
        // time.
        float f = v.startFrequency * std::pow(ratio, v.duration > 0 ? t / v.duration : 0);
        double prev = phase;
        // Phase is accumulated step by step because the frequency changes; computing it from time
        // and the current frequency would bend the glide. It is wrapped to stay within one cycle,
        // 0 to 1.
        phase += f / kAudioSampleRate;
        phase -= std::floor(phase);
        float p = float(phase);
        float s = 0;
        switch (v.wave) {
        case Wave::Sine:
            s = std::sin(p * kTwoPi);
            break;
        case Wave::Square:
            s = p < 0.5f ? 1.0f : -1.0f;
            break;
        case Wave::Triangle:
            // Runs from 1 at phase 0 through 0 at a quarter to -1 at half, then back up.
            s = 4 * std::fabs(p - 0.5f) - 1;
            break;
        case Wave::Saw:
            s = 2 * p - 1;
            break;
        case Wave::Noise:
            // Sample-and-hold noise: a new value each cycle of the "frequency", so lower settings
            // sound darker.
            if (phase < prev || i == 0) {
                noise = noise * 1664525u + 1013904223u;
                // The shift leaves 24 bits, so dividing by 2^23 gives 0 to just under 2, and
                // subtracting 1 centres it on zero.
                held = float(noise >> 8) / float(1u << 23) - 1;
            }
            s = held;
            break;
        }
        out[offset + i] += s * v.volume * v.envelope.Level(t, v.duration);
    }
}

std::vector<AudioClip> StockClips() {
    std::vector<AudioClip> clips;
    Envelope pluck{0.002f, 0.06f, 0.3f, 0.04f};
    Envelope hold{0.01f, 0.05f, 0.8f, 0.08f};
    clips.push_back(Make("shot", {{{Wave::Square, 880, 220, 0.09f, 0.25f, pluck}, 0},
                                  {{Wave::Noise, 6000, 2000, 0.05f, 0.15f, pluck}, 0}}));
    clips.push_back(Make("hit", {{{Wave::Noise, 3000, 800, 0.08f, 0.35f, pluck}, 0},
                                 {{Wave::Sine, 180, 90, 0.08f, 0.3f, pluck}, 0}}));
    clips.push_back(Make("kill", {{{Wave::Noise, 2000, 300, 0.18f, 0.35f, pluck}, 0},
                                  {{Wave::Triangle, 320, 80, 0.18f, 0.35f, pluck}, 0}}));
    clips.push_back(Make("hurt", {{{Wave::Saw, 220, 110, 0.2f, 0.3f, hold}, 0}}));
    clips.push_back(Make("pickup", {{{Wave::Sine, Note(7), Note(7), 0.06f, 0.3f, pluck}, 0},
                                    {{Wave::Sine, Note(14), Note(14), 0.08f, 0.3f, pluck}, 0.05f}}));
    clips.push_back(Make("coin", {{{Wave::Square, Note(19), Note(19), 0.05f, 0.15f, pluck}, 0},
                                  {{Wave::Square, Note(24), Note(24), 0.12f, 0.15f, pluck}, 0.05f}}));
    // Four rising notes a tenth of a second apart: C, E, G and the C an octave above the first.
    clips.push_back(Make("levelup", {{{Wave::Triangle, Note(3), Note(3), 0.12f, 0.35f, hold}, 0},
                                     {{Wave::Triangle, Note(7), Note(7), 0.12f, 0.35f, hold}, 0.1f},
                                     {{Wave::Triangle, Note(10), Note(10), 0.12f, 0.35f, hold}, 0.2f},
                                     {{Wave::Triangle, Note(15), Note(15), 0.35f, 0.35f, hold}, 0.3f}}));
    clips.push_back(Make("click", {{{Wave::Sine, 1400, 900, 0.03f, 0.3f, pluck}, 0}}));
    clips.push_back(Make("explosion", {{{Wave::Noise, 1200, 60, 0.6f, 0.5f, {0.005f, 0.2f, 0.4f, 0.3f}}, 0},
                                       {{Wave::Sine, 90, 35, 0.5f, 0.4f, hold}, 0}}));

    // A four-bar loop at 120 beats a minute: bass on each beat, an arpeggio in eighths.
    AudioClip music;
    music.name = "music_loop";
    const float beat = 0.5f;
    const int bassLine[4] = {-24, -27, -31, -29}; // A, F#, D, E below A4
    const int chord[4][3] = {{0, 4, 7}, {-3, 0, 4}, {-7, -3, 0}, {-5, -1, 2}};
    Envelope soft{0.01f, 0.1f, 0.5f, 0.1f};
    for (int bar = 0; bar < 4; ++bar) {
        for (int b = 0; b < 4; ++b) {
            float t = (bar * 4 + b) * beat;
            Render(music.samples,
                   {Wave::Triangle, Note(bassLine[bar]), Note(bassLine[bar]), beat * 0.9f, 0.3f, soft},
                   size_t(t * kAudioSampleRate));
            for (int e = 0; e < 2; ++e) {
                // Eighths step through the chord's three notes as 0, 1, 2, 0, 1, 2, 0, 1, starting
                // afresh in each bar; 12 raises them an octave.
                int note = chord[bar][(b * 2 + e) % 3] + 12;
                Render(music.samples, {Wave::Square, Note(note), Note(note), beat * 0.4f, 0.06f, pluck},
                       size_t((t + e * beat / 2) * kAudioSampleRate));
            }
        }
    }
    // Sixteen beats of half a second make 8 seconds, or 384000 samples. The last notes stop at
    // about 7.95 seconds, so without this padding the loop would restart early and lose the beat.
    music.samples.resize(size_t(16 * beat * kAudioSampleRate), 0);
    clips.push_back(std::move(music));

    for (auto& c : clips)
        for (float& s : c.samples)
            s = std::clamp(s, -1.0f, 1.0f);
    return clips;
}

} // namespace Engine::ClipSynth
