// Whole words read from and written to byte buffers, for the loops that take 8 or 4 bytes at a
// time (the plane reader, the PNG encoder): memcpy, so any address will do, and a fixed byte
// order where the bytes leave the program.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

namespace selk {

// Eight bytes as one word in the machine's own order (for comparisons, not arithmetic).
inline uint64_t load_word(const uint8_t* bytes) {
    uint64_t word = 0;
    std::memcpy(&word, bytes, sizeof word);
    return word;
}

inline void store_le32(uint8_t* at, uint32_t value) {
    if constexpr (std::endian::native == std::endian::big) value = __builtin_bswap32(value);
    std::memcpy(at, &value, sizeof value);
}

inline void store_le64(uint8_t* at, uint64_t value) {
    if constexpr (std::endian::native == std::endian::big) value = __builtin_bswap64(value);
    std::memcpy(at, &value, sizeof value);
}

}  // namespace selk
