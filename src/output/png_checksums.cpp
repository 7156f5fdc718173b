#include "output/png_checksums.h"

#include <array>

#if SELK_HAVE_LIBDEFLATE
#include <libdeflate.h>
#endif

namespace selk {
namespace {

// The reflected CRC-32 of every byte value, polynomial EDB88320h.
constexpr std::array<uint32_t, 256> crc_table = [] {
    std::array<uint32_t, 256> table{};
    for (uint32_t n = 0; n < 256; ++n) {
        uint32_t c = n;
        for (int k = 0; k < 8; ++k) c = (c & 1u) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}();

constexpr uint32_t adler_modulus = 65521;
// The most bytes whose sums cannot overflow 32 bits before the modulus is taken (zlib's NMAX).
constexpr size_t adler_run = 5552;

}  // namespace

uint32_t portable_crc32(uint32_t crc, const uint8_t* bytes, size_t size) {
    uint32_t c = ~crc;
    for (size_t i = 0; i < size; ++i) c = crc_table[(c ^ bytes[i]) & 0xFFu] ^ (c >> 8);
    return ~c;
}

uint32_t portable_adler32(uint32_t adler, const uint8_t* bytes, size_t size) {
    uint32_t a = adler & 0xFFFFu;
    uint32_t b = adler >> 16;
    while (size > 0) {
        const size_t run = size < adler_run ? size : adler_run;
        for (size_t i = 0; i < run; ++i) {
            a += bytes[i];
            b += a;
        }
        a %= adler_modulus;
        b %= adler_modulus;
        bytes += run;
        size -= run;
    }
    return b << 16 | a;
}

#if SELK_HAVE_LIBDEFLATE
uint32_t png_crc32(uint32_t crc, const uint8_t* bytes, size_t size) {
    return libdeflate_crc32(crc, bytes, size);
}
uint32_t png_adler32(uint32_t adler, const uint8_t* bytes, size_t size) {
    return libdeflate_adler32(adler, bytes, size);
}
#else
uint32_t png_crc32(uint32_t crc, const uint8_t* bytes, size_t size) {
    return portable_crc32(crc, bytes, size);
}
uint32_t png_adler32(uint32_t adler, const uint8_t* bytes, size_t size) {
    return portable_adler32(adler, bytes, size);
}
#endif

}  // namespace selk
