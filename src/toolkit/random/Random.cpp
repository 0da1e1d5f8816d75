#include "toolkit/random/Random.h"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <random>
#include <stdexcept>

namespace Toolkit {

namespace {

uint64_t SplitMix64(uint64_t& x) {
    uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

constexpr uint64_t Rotl(uint64_t x, int k) {
    return (x << k) | (x >> (64 - k));
}

// A saved state: this tag, then the four state words, least significant byte first.
constexpr uint8_t stateTag[4] = {'R', 'N', 'G', '1'};
constexpr size_t stateSize = sizeof(stateTag) + 4 * sizeof(uint64_t);

// Entropy for unseeded generators. The OS source may be unavailable in odd sandboxes; the clock alone
// still gives a varying seed there.
// Set by MakeUnseededReproducible: the splitmix counter that stands in for the entropy below.
std::optional<uint64_t>& ReproducibleSeeds() {
    static std::optional<uint64_t> counter;
    return counter;
}

uint64_t VaryingSeed() {
    if (std::optional<uint64_t>& counter = ReproducibleSeeds()) {
        uint64_t z = (*counter += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    uint64_t seed = uint64_t(std::chrono::steady_clock::now().time_since_epoch().count());
    seed ^= uint64_t(std::chrono::system_clock::now().time_since_epoch().count()) * 0x9E3779B97F4A7C15ull;
    try {
        std::random_device device;
        seed ^= (uint64_t(device()) << 32) | uint64_t(device());
    } catch (const std::exception&) {
    }
    return seed;
}

} // namespace

Random::Words Random::SeedWords(uint64_t seed) {
    // splitmix64 outputs are a bijection of successive counters, so the four words are never all zero
    // (the one state xoshiro cannot leave).
    Words words;
    for (uint64_t& w : words)
        w = SplitMix64(seed);
    return words;
}

Random::Random(int32_t seed) : s(SeedWords(uint64_t(int64_t(seed)))) {}

Random::Random() : s(SeedWords(VaryingSeed())) {}

void Random::MakeUnseededReproducible(uint64_t seed) {
    ReproducibleSeeds() = seed;
}

uint64_t Random::Step() {
    const uint64_t result = Rotl(s[1] * 5, 7) * 9;
    const uint64_t t = s[1] << 17;
    s[2] ^= s[0];
    s[3] ^= s[1];
    s[1] ^= s[2];
    s[0] ^= s[3];
    s[2] ^= t;
    s[3] = Rotl(s[3], 45);
    return result;
}

uint64_t Random::Below(uint64_t range) {
    // The high word of a 64x64-bit product: one step per draw, and with ranges of at most 2^32 every
    // outcome's chance is within 2^-32 of the others', far below anything a game can notice.
    return uint64_t((static_cast<unsigned __int128>(Step()) * range) >> 64);
}

int32_t Random::Next() {
    return int32_t(Below(uint64_t(NextBound)));
}

int32_t Random::Next(int32_t maxValue) {
    if (maxValue < 0)
        throw std::invalid_argument(fmt::format("Random.Next: maxValue {} is negative", maxValue));
    return int32_t(Below(uint64_t(maxValue)));
}

int32_t Random::Next(int32_t minValue, int32_t maxValue) {
    if (minValue > maxValue)
        throw std::invalid_argument(
            fmt::format("Random.Next: minValue {} is greater than maxValue {}", minValue, maxValue));
    const uint64_t range = uint64_t(int64_t(maxValue) - int64_t(minValue));
    return int32_t(int64_t(minValue) + int64_t(Below(range)));
}

double Random::NextDouble() {
    // The top 53 bits as a fraction: every value a multiple of 2^-53, 1 never reached.
    return double(Step() >> 11) * 0x1.0p-53;
}

RandomState Random::SaveState() const {
    RandomState saved;
    saved.State.reserve(stateSize);
    saved.State.insert(saved.State.end(), std::begin(stateTag), std::end(stateTag));
    for (uint64_t w : s)
        for (int b = 0; b < 8; ++b)
            saved.State.push_back(uint8_t(w >> (8 * b)));
    return saved;
}

Random Random::FromState(const RandomState& saved) {
    const std::vector<uint8_t>& bytes = saved.State;
    if (bytes.size() != stateSize)
        throw std::invalid_argument(
            fmt::format("Random state: expected a block of {} bytes, got {} bytes", stateSize, bytes.size()));
    if (!std::equal(std::begin(stateTag), std::end(stateTag), bytes.begin()))
        throw std::invalid_argument("Random state: the block does not start with a generator state tag");
    Words words{};
    for (size_t i = 0; i < words.size(); ++i)
        for (int b = 0; b < 8; ++b)
            words[i] |= uint64_t(bytes[sizeof(stateTag) + 8 * i + size_t(b)]) << (8 * b);
    if (words == Words{})
        throw std::invalid_argument("Random state: an all-zero state is not a generator state");
    return Random(words);
}

} // namespace Toolkit
