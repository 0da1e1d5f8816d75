#pragma once
// Sounds made from numbers: tones with envelopes, noise bursts and sweeps, and the game's stock
// effects and music loop built from them. Synthesis is deterministic (its noise is a seeded
// stream), so the same clip comes out on every machine.
#include "engine/audio/AudioClip.h"

#include <cstdint>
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
float Note(int semitones);

// The stock sounds: "shot", "hit", "kill", "pickup", "coin", "levelup", "click", "hurt",
// "explosion", "music_loop" (a few seconds that loop seamlessly).
std::vector<AudioClip> StockClips();

} // namespace Engine::ClipSynth
