#pragma once
// Sounds made from numbers: voices (a waveform swept from one pitch to another under an envelope)
// mixed into one clip. Clips are authored as data, one JSON file each under data/audio:
//
//     { "envelopes": { "pluck": [0.002, 0.06, 0.3, 0.04] },          // attack, decay, sustain, release
//       "length": 0.2,                                               // optional: pad or cut (loops)
//       "voices": [ { "wave": "square", "from": 880, "to": 220, "duration": 0.09, "volume": 0.25,
//                     "envelope": "pluck", "at": 0 },
//                   { "wave": "sine", "note": 7, "duration": 0.06, "at": 0.05 } ] }
//
// A pitch is "from"/"to" in hertz or "note"/"toNote" in semitones above A4 ("to" defaults to
// "from": no slide). A voice may repeat: "repeat": n, "every": seconds. Synthesis is deterministic
// (its noise is a seeded stream), so the same clip comes out on every machine.
#include "engine/audio/AudioClip.h"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Engine::ClipSynth {

enum class Wave { Sine, Square, Triangle, Saw, Noise };

struct Envelope {
    float attack = 0.005f, decay = 0.05f, sustain = 0.6f, release = 0.05f; // seconds, level 0..1
    float Level(float t, float duration) const;
};

struct Voice {
    Wave wave = Wave::Sine;
    float startFrequency = 440, endFrequency = 440; // Hz, swept exponentially
    float duration = 0.2f;                          // seconds
    float volume = 0.5f;
    Envelope envelope;
};

// Adds a voice into `out` from sample `offset` on (growing `out` as needed).
void Render(std::vector<float>& out, const Voice& voice, size_t offset = 0, uint32_t seed = 1);
// Frequency of a note `semitones` above A4.
float Note(float semitones);

// Builds the clip a description gives (the format above); false with the fault in `error`. The
// samples are clamped to -1..1.
bool FromJson(const nlohmann::json& description, std::string_view name, AudioClip& out, std::string& error);

} // namespace Engine::ClipSynth
