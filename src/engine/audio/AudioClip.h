#pragma once
// A sound in memory: mono float samples at the mixer's rate. Clips are synthesized at start or
// read from WAV files under data/.
#include <string>
#include <vector>

namespace Engine {

constexpr int kAudioSampleRate = 48000;

struct AudioClip {
    std::string name;
    std::vector<float> samples; // mono, -1..1, at kAudioSampleRate
    float Duration() const { return float(samples.size()) / float(kAudioSampleRate); }
};

} // namespace Engine
