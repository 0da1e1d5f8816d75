#pragma once
// A fixed 64-bit FNV-1a hash for fingerprints that must match between runs and builds (state hashes
// printed by headless runs). Never std::hash: its values are the library's choice.
#include <bit>
#include <cstdint>
#include <string_view>

namespace Engine {

class Fnv1a64 {
public:
    static constexpr uint64_t kOffset = 14695981039346656037ull;
    static constexpr uint64_t kPrime = 1099511628211ull;

    constexpr void AddByte(uint8_t b) {
        value ^= b;
        value *= kPrime;
    }
    constexpr void AddBytes(const void* data, size_t size) {
        const auto* p = static_cast<const uint8_t*>(data);
        for (size_t i = 0; i < size; ++i)
            AddByte(p[i]);
    }
    // Little-endian byte order whatever the machine, so the value is the same everywhere.
    constexpr void AddU32(uint32_t v) {
        for (int i = 0; i < 4; ++i)
            AddByte(static_cast<uint8_t>(v >> (8 * i)));
    }
    constexpr void AddU64(uint64_t v) {
        for (int i = 0; i < 8; ++i)
            AddByte(static_cast<uint8_t>(v >> (8 * i)));
    }
    constexpr void AddBool(bool b) { AddByte(b ? 1 : 0); }
    // The float's exact bits: two runs hash equal only when their numbers are identical.
    void AddFloat(float f) { AddU32(std::bit_cast<uint32_t>(f)); }
    // Length first, so that ("ab", "c") and ("a", "bc") differ.
    constexpr void AddString(std::string_view s) {
        AddU64(s.size());
        for (char c : s)
            AddByte(static_cast<uint8_t>(c));
    }

    constexpr uint64_t Value() const { return value; }

private:
    uint64_t value = kOffset;
};

} // namespace Engine
