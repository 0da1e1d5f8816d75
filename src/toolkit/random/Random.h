#pragma once
// The game's seeded generator. Every part that draws owns one, so that what one part draws never shifts
// another's sequence; equal seeds and equal calls give equal results on every build and machine.
// Uses only the standard library; the draws built on it live in RandomExtensions and RandomPoolUtils.
//
// The engine is xoshiro256** seeded through splitmix64, written out here rather than taken from the
// standard library, whose engines and distributions may differ between library builds. Each of the four
// draws advances the sequence by exactly one step, whatever its arguments: the number of calls an
// operation makes is part of its contract, and a draw that sometimes took two steps would break it.
#include <array>
#include <cstdint>
#include <vector>

namespace Toolkit {

// A saved generator state: an opaque byte block (see RandomExtensions::Save and Restore).
struct RandomState {
    std::vector<uint8_t> State;
    bool operator==(const RandomState&) const = default;
};

class Random {
public:
    // The exclusive upper bound of Next().
    static constexpr int32_t NextBound = 2147483647;

    // A reproducible sequence.
    explicit Random(int32_t seed);
    // A sequence seeded from the operating system and the clock, different on every construction.
    Random();

    // Makes every later unseeded generator (and the process-wide cosmetic source) draw its seed from
    // one sequence started at `seed`, so that a whole run repeats: headless runs, tests and replays.
    static void MakeUnseededReproducible(uint64_t seed);

    // Integer in [0, 2147483647).
    int32_t Next();
    // Integer in [0, maxValue); 0 when maxValue is 0. A negative maxValue is a programming error and
    // throws std::invalid_argument without advancing the sequence.
    int32_t Next(int32_t maxValue);
    // Integer in [minValue, maxValue); minValue when the two are equal. minValue > maxValue is a
    // programming error and throws std::invalid_argument without advancing the sequence.
    int32_t Next(int32_t minValue, int32_t maxValue);
    // Double in [0, 1).
    double NextDouble();

    // Two generators compare equal when they would yield the same continuation.
    bool operator==(const Random&) const = default;

    // The saved form of the state, and a generator continuing from one (RandomExtensions uses these).
    RandomState SaveState() const;
    // Throws std::invalid_argument when `state` does not hold a generator state.
    static Random FromState(const RandomState& state);

private:
    friend struct EngineRandom;
    using Words = std::array<uint64_t, 4>;

    explicit Random(Words words) : s(words) {}
    static Words SeedWords(uint64_t seed);
    // One step of the engine: 64 uniformly distributed bits.
    uint64_t Step();
    // A value in [0, range) from one step; `range` at most 2^32.
    uint64_t Below(uint64_t range);

    Words s;
};

} // namespace Toolkit
