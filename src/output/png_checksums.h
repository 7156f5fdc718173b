// The two checksums of a PNG file: CRC-32 (ISO 3309, as PNG chunks and gzip use it) and zlib's
// Adler-32. Both continue from a running value, as zlib's crc32() and adler32() do: start
// CRC-32 from 0 and Adler-32 from 1. They come from libdeflate where the build has it; the
// portable versions give the same values everywhere else (the WebAssembly page).
#pragma once

#include <cstddef>
#include <cstdint>

namespace selk {

uint32_t png_crc32(uint32_t crc, const uint8_t* bytes, size_t size);
uint32_t png_adler32(uint32_t adler, const uint8_t* bytes, size_t size);

// The portable versions, always built, so that the tests can hold them against libdeflate's.
uint32_t portable_crc32(uint32_t crc, const uint8_t* bytes, size_t size);
uint32_t portable_adler32(uint32_t adler, const uint8_t* bytes, size_t size);

}  // namespace selk
