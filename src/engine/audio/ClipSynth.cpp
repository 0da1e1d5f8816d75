/*
 * Builds audio clips from a JSON description by adding simple waveforms into a sample buffer.
 * FromJson turns each entry of "voices" into a checked Voice, then calls Render once per
 * repetition; Render shapes the wave with Envelope::Level and adds it to what is already there, so
 * voices may overlap. The helpers report bad input by throwing, and FromJson turns that into its
 * error text and a false result.
 */
#include "engine/audio/ClipSynth.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <stdexcept>

namespace Engine::ClipSynth {

namespace {
constexpr float kTwoPi = 6.2831853f;
} // namespace

// Rises to 1 over the attack, falls to the sustain level over the decay, then holds. With attack
// 0.1, decay 0.1 and sustain 0.5, t = 0.15 gives 1 - 0.5 * 0.5 = 0.75. The guards on zero times
// avoid dividing by zero.
float Envelope::Level(float t, float duration) const {
    if (t < 0 || t >= duration) return 0;
    float level;
    if (t < attack) {
        level = attack > 0 ? t / attack : 1;
    } else if (t < attack + decay) {
        level = 1 - (1 - sustain) * (decay > 0 ? (t - attack) / decay : 1);
    } else {
        level = sustain;
    }
    float untilEnd = duration - t;
    // The release lies inside the duration and scales whatever level was reached, so it also fades
    // a sound too short to finish its attack or decay.
    if (release > 0 && untilEnd < release) level *= untilEnd / release;
    return level;
}

float Note(float semitones) {
    return 440.0f * std::pow(2.0f, semitones / 12.0f);
}

void Render(std::vector<float>& out, const Voice& v, size_t offset, uint32_t seed) {
    size_t n = size_t(std::max(0.0f, v.duration) * kAudioSampleRate);
    if (out.size() < offset + n) out.resize(offset + n, 0);
    double phase = 0;
    uint32_t noise = seed * 747796405u + 2891336453u;
    float held = 0;
    float ratio = v.startFrequency > 0 ? v.endFrequency / v.startFrequency : 1;
    for (size_t i = 0; i < n; ++i) {
        float t = float(i) / kAudioSampleRate;
        // The pitch glides by equal ratios, not equal steps in hertz: halfway from 440 to 880 Hz
        // it is about 622 Hz.
        float f = v.startFrequency * std::pow(ratio, v.duration > 0 ? t / v.duration : 0);
        double prev = phase;
        // Phase is summed sample by sample and kept in 0..1; computing it as frequency times time
        // would be wrong while the pitch glides.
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
                // The top 24 bits, divided by 2^23 and less 1, span -1 to just under 1. A phase
                // below the previous one marks a new cycle; the first sample draws as well, or
                // noise would start with a silent cycle.
                held = float(noise >> 8) / float(1u << 23) - 1;
            }
            s = held;
            break;
        }
        out[offset + i] += s * v.volume * v.envelope.Level(t, v.duration);
    }
}

namespace {

using nlohmann::json;

Wave WaveNamed(const std::string& name) {
    static constexpr std::pair<const char*, Wave> kWaves[] = {
        {"sine", Wave::Sine}, {"square", Wave::Square}, {"triangle", Wave::Triangle},
        {"saw", Wave::Saw},   {"noise", Wave::Noise}};
    for (const auto& [n, w] : kWaves)
        if (name == n) return w;
    throw std::runtime_error("unknown wave \"" + name + "\" (sine, square, triangle, saw, noise)");
}

Envelope EnvelopeFrom(const json& e) {
    if (!e.is_array() || e.size() != 4)
        throw std::runtime_error("an envelope is [attack, decay, sustain, release]");
    Envelope env{e[0].get<float>(), e[1].get<float>(), e[2].get<float>(), e[3].get<float>()};
    if (env.attack < 0 || env.decay < 0 || env.release < 0 || env.sustain < 0 || env.sustain > 1)
        throw std::runtime_error("an envelope's times are never negative and its sustain is 0..1");
    return env;
}

// A pitch in hertz ("from") or in semitones above A4 ("note"); the end pitch falls back on the start.
float Pitch(const json& v, const char* hertz, const char* note, float fallback) {
    if (v.contains(hertz)) return v.at(hertz).get<float>();
    if (v.contains(note)) return Note(v.at(note).get<float>());
    return fallback;
}

Voice VoiceFrom(const json& v, const json& envelopes) {
    Voice voice;
    voice.wave = WaveNamed(v.value("wave", std::string("sine")));
    voice.startFrequency = Pitch(v, "from", "note", 440);
    // Without an end pitch the voice stays at its start pitch. Hertz win when both forms are
    // given.
    voice.endFrequency = Pitch(v, "to", "toNote", voice.startFrequency);
    if (voice.startFrequency <= 0 || voice.endFrequency <= 0)
        throw std::runtime_error("a voice's pitch must be above 0 Hz");
    voice.duration = v.value("duration", voice.duration);
    voice.volume = v.value("volume", voice.volume);
    if (voice.duration <= 0) throw std::runtime_error("a voice's duration must be above 0");
    if (v.contains("envelope")) {
        const json& e = v.at("envelope");
        if (e.is_string()) {
            const std::string name = e.get<std::string>();
            if (!envelopes.contains(name)) throw std::runtime_error("no envelope named \"" + name + "\"");
            voice.envelope = EnvelopeFrom(envelopes.at(name));
        } else {
            voice.envelope = EnvelopeFrom(e);
        }
    }
    return voice;
}

} // namespace

bool FromJson(const json& d, std::string_view name, AudioClip& out, std::string& error) {
    try {
        AudioClip clip;
        clip.name = d.value("name", std::string(name));
        const json envelopes = d.value("envelopes", json::object());
        const json& voices = d.at("voices");
        if (!voices.is_array() || voices.empty()) throw std::runtime_error("\"voices\" lists at least one voice");
        uint32_t seed = d.value("seed", 1u);
        for (const json& v : voices) {
            const Voice voice = VoiceFrom(v, envelopes);
            const float at = v.value("at", 0.0f);
            const int repeat = v.value("repeat", 1);
            // By default repetitions follow one another without a gap. With "at" 0.5, "repeat" 3
            // and "every" 0.25 they start at 0.5, 0.75 and 1 s.
            const float every = v.value("every", voice.duration);
            if (at < 0 || repeat < 1 || every < 0)
                throw std::runtime_error("a voice starts at 0 s or later, and repeats at least once");
            // The seed moves on with each repetition, so repeated noise differs each time, yet the
            // same description renders the same clip.
            for (int i = 0; i < repeat; ++i)
                Render(clip.samples, voice, size_t((at + float(i) * every) * kAudioSampleRate), seed++);
        }
        if (d.contains("length")) {
            const float length = d.at("length").get<float>();
            if (length <= 0) throw std::runtime_error("\"length\" must be above 0");
            // Cuts the clip or pads it with silence to the exact length.
            clip.samples.resize(size_t(length * kAudioSampleRate), 0);
        }
        // Clamped only after every voice is added, since overlapping voices can sum beyond the
        // range on the way.
        for (float& s : clip.samples)
            s = std::clamp(s, -1.0f, 1.0f);
        // Assigned last, so a description that fails leaves `out` untouched.
        out = std::move(clip);
        return true;
    } catch (const std::exception& e) {
        error = e.what();
        return false;
    }
}

} // namespace Engine::ClipSynth
