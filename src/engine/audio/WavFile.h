#pragma once
// Reads RIFF WAVE files (8- or 16-bit integer or 32-bit float PCM, mono or stereo, any rate) into a
// clip at the mixer's rate: stereo is averaged to mono, other rates are resampled linearly.
#include "engine/audio/AudioClip.h"

#include <filesystem>
#include <span>
#include <string>

namespace Engine {

bool DecodeWav(std::span<const uint8_t> bytes, AudioClip& out, std::string& error);
// Logs the file and the fault and returns false when it cannot.
bool LoadWav(const std::filesystem::path& file, AudioClip& out);
// Writes 16-bit mono PCM (tools and tests).
bool SaveWav(const std::filesystem::path& file, const AudioClip& clip);

} // namespace Engine
