/*
 * Converts between RIFF WAVE bytes and mono float clips at the mixer's rate. Decoding first walks
 * the chunks, noting the format fields and where the samples lie, then validates them, averages
 * each frame's channels and resamples if the rate differs. Loading reads the whole file into
 * memory before decoding it; saving writes a fixed header followed by 16-bit samples.
 */
#include "engine/audio/WavFile.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

namespace Engine {

namespace {
uint32_t U32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
uint16_t U16(const uint8_t* p) {
    return uint16_t(p[0] | p[1] << 8);
}
} // namespace

// `out` is written only after all checks pass, so a failure leaves it unchanged.
bool DecodeWav(std::span<const uint8_t> bytes, AudioClip& out, std::string& error) {
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
        std::memcmp(bytes.data() + 8, "WAVE", 4) != 0) {
        error = "not a RIFF WAVE file";
        return false;
    }
    uint16_t format = 0, channels = 0, bits = 0;
    uint32_t rate = 0;
    const uint8_t* data = nullptr;
    size_t dataSize = 0;
    size_t pos = 12;
    // Chunks may come in any order and unknown ones are skipped; if one repeats, the last wins.
    while (pos + 8 <= bytes.size()) {
        const uint8_t* chunk = bytes.data() + pos;
        size_t size = U32(chunk + 4);
        size_t body = pos + 8;
        size_t available = bytes.size() - body;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (size < 16 || available < 16) {
                error = "short format chunk";
                return false;
            }
            format = U16(chunk + 8);
            channels = U16(chunk + 10);
            rate = U32(chunk + 12);
            bits = U16(chunk + 22);
            // The actual format code opens the subformat field, 24 bytes into the body, hence 32
            // from the chunk header.
            if (format == 0xFFFE && size >= 40 && available >= 40) format = U16(chunk + 32); // extensible
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            data = bytes.data() + body;
            dataSize = std::min(size, available); // a truncated file keeps what it has
        }
        // Chunks are padded to even length and the pad byte is not counted in the size: a 5-byte
        // body at 20 puts the next header at 26.
        pos = body + size + (size & 1);
    }
    // Both are divisors further down, so a format chunk that holds a zero is refused here too.
    if (!channels || !rate) {
        error = "no format chunk";
        return false;
    }
    if (!data) {
        error = "no data chunk";
        return false;
    }
    bool pcm = format == 1 && (bits == 8 || bits == 16);
    bool flt = format == 3 && bits == 32;
    if (!pcm && !flt) {
        error = "unsupported sample format " + std::to_string(format) + "/" + std::to_string(bits) + " bits";
        return false;
    }
    if (channels > 8) {
        error = "too many channels";
        return false;
    }
    // 16-bit stereo has 4 bytes per frame, so 10 data bytes give 2 frames and the partial third is
    // dropped.
    size_t frameBytes = size_t(channels) * bits / 8;
    size_t frames = dataSize / frameBytes;
    std::vector<float> mono(frames);
    for (size_t f = 0; f < frames; ++f) {
        float sum = 0;
        for (size_t c = 0; c < channels; ++c) {
            const uint8_t* s = data + f * frameBytes + c * bits / 8;
            float v;
            if (bits == 8) {
                // 8-bit samples are unsigned with silence at 128: 0 becomes -1 and 255 about
                // 0.992.
                v = (float(s[0]) - 128) / 128;
            } else if (bits == 16) {
                v = float(int16_t(U16(s))) / 32768;
            } else {
                uint32_t u = U32(s);
                std::memcpy(&v, &u, 4);
                // A NaN would pass through the clamp below and end up in the clip.
                if (!std::isfinite(v)) v = 0;
            }
            sum += v;
        }
        mono[f] = std::clamp(sum / float(channels), -1.0f, 1.0f);
    }
    out.samples.clear();
    if (rate == uint32_t(kAudioSampleRate) || frames < 2) {
        out.samples = std::move(mono);
    } else {
        size_t n = size_t(double(frames) * kAudioSampleRate / rate);
        out.samples.resize(n);
        for (size_t i = 0; i < n; ++i) {
            // For a source at half the mixer's rate, output 3 falls at 1.5, midway between source
            // samples 1 and 2. Past the last sample, both indices stay on it.
            double src = double(i) * rate / kAudioSampleRate;
            size_t a = std::min(size_t(src), frames - 1);
            size_t b = std::min(a + 1, frames - 1);
            float t = float(src - double(a));
            out.samples[i] = mono[a] + (mono[b] - mono[a]) * t;
        }
    }
    return true;
}

bool LoadWav(const std::filesystem::path& file, AudioClip& out) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        Log::ErrorIn(file.string(), "cannot read sound file");
        return false;
    }
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string error;
    if (!DecodeWav(bytes, out, error)) {
        Log::ErrorIn(file.string(), "bad sound file: {}", error);
        return false;
    }
    if (out.name.empty()) out.name = file.stem().string();
    return true;
}

bool SaveWav(const std::filesystem::path& file, const AudioClip& clip) {
    std::ofstream o(file, std::ios::binary);
    if (!o) {
        Log::ErrorIn(file.string(), "cannot write sound file");
        return false;
    }
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i)
            o.put(char(v >> (8 * i) & 0xFF));
    };
    auto u16 = [&](uint16_t v) { o.put(char(v & 0xFF)), o.put(char(v >> 8)); };
    uint32_t dataBytes = uint32_t(clip.samples.size() * 2);
    // 36 counts the header bytes after this size field: 4 for WAVE, 24 for the format chunk, 8 for
    // the data chunk's header.
    o.write("RIFF", 4), u32(36 + dataBytes), o.write("WAVE", 4);
    o.write("fmt ", 4), u32(16), u16(1), u16(1), u32(kAudioSampleRate), u32(kAudioSampleRate * 2), u16(2),
        u16(16);
    o.write("data", 4), u32(dataBytes);
    for (float s : clip.samples)
        u16(uint16_t(int16_t(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767))));
    return bool(o);
}

} // namespace Engine
