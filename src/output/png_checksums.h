// The two checksums of a PNG file: CRC-32 (ISO 3309, as PNG chunks and gzip use it) and zlib's
// Adler-32. Both continue from a running value, as zlib's crc32() and adler32() do: start
// CRC-32 from 0 and Adler-32 from 1. The quickest way the processor has, by the features glibc
// found at start (the processor is not asked again: CPUID costs microseconds in a virtual
// machine): CRC-32 by carry-less multiplication (PCLMUL) or a byte at a time, Adler-32 32 bytes
// at a time (AVX2) or 16 (SSE2, which every x86-64 processor has); elsewhere (the WebAssembly
// page) both a byte at a time. Every way gives the same values.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace selk {

uint32_t png_crc32(uint32_t crc, const uint8_t* bytes, size_t size);
uint32_t png_adler32(uint32_t adler, const uint8_t* bytes, size_t size);

// The same sums a byte at a time: the plainest form.
uint32_t portable_crc32(uint32_t crc, const uint8_t* bytes, size_t size);
uint32_t portable_adler32(uint32_t adler, const uint8_t* bytes, size_t size);

// One way of computing both sums.
struct png_checksum_way {
    const char* name;
    uint32_t (*crc32)(uint32_t crc, const uint8_t* bytes, size_t size);
    uint32_t (*adler32)(uint32_t adler, const uint8_t* bytes, size_t size);
};

// Every way this processor can take, a byte at a time first: for the tests.
std::vector<png_checksum_way> png_checksum_ways();

}  // namespace selk
