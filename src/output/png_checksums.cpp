#include "output/png_checksums.h"

#include <algorithm>
#include <array>
#include <cstring>

#if defined(__SSE2__)
#include <immintrin.h>
#endif
#if defined(__x86_64__) && defined(__GLIBC__) && __has_include(<sys/platform/x86.h>)
#if defined(__clang__) && !defined(_Bool)
// glibc's header is C: clang's C++, unlike g++, has no _Bool.
#define _Bool bool
#include <sys/platform/x86.h>
#undef _Bool
#else
#include <sys/platform/x86.h>
#endif
#define SELK_CPU_FEATURES_FROM_GLIBC 1
#else
#define SELK_CPU_FEATURES_FROM_GLIBC 0
#endif

#include "frame/computed_table.h"

namespace selk {
namespace {

// The reflected CRC-32 of every byte value, polynomial EDB88320h.
constexpr std::array<uint32_t, 256> make_crc_table() {
    std::array<uint32_t, 256> table{};
    for (uint32_t n = 0; n < 256; ++n) {
        uint32_t c = n;
        for (int k = 0; k < 8; ++k) c = (c & 1u) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}
// (A kilobyte of random bits: the web page computes it.)
constexpr const std::array<uint32_t, 256>& crc_table = computed_table<make_crc_table>;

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

#if defined(__SSE2__)
namespace {

constexpr size_t adler_piece_blocks = 128;

// Sixteen bytes a step, in the instructions every x86-64 processor has. For a piece of n blocks
// of 16 bytes, a grows by the sum of the bytes and b by n * 16 times a before the piece, 16
// times the sum of a's growth before each block, and each byte times its distance from the
// block's end (16 down to 1). The column sums are 16-bit lanes taken as signed: 128 blocks fit.
uint32_t adler32_sse2(uint32_t adler, const uint8_t* bytes, size_t size) {
    constexpr size_t block = 16;
    uint64_t a = adler & 0xFFFFu;
    uint64_t b = adler >> 16;
    const __m128i zero = _mm_setzero_si128();
    const __m128i weights_low = _mm_setr_epi16(16, 15, 14, 13, 12, 11, 10, 9);
    const __m128i weights_high = _mm_setr_epi16(8, 7, 6, 5, 4, 3, 2, 1);
    while (size >= block) {
        const size_t blocks = std::min(size / block, adler_piece_blocks);
        __m128i sums = zero;         // the bytes' sum so far (in 32-bit lanes 0 and 2)
        __m128i sums_before = zero;  // sums added up at the start of each block
        __m128i columns_low = zero, columns_high = zero;
        for (size_t k = 0; k < blocks; ++k) {
            __m128i v;
            std::memcpy(&v, bytes + k * block, block);
            sums_before = _mm_add_epi32(sums_before, sums);
            sums = _mm_add_epi32(sums, _mm_sad_epu8(v, zero));
            columns_low = _mm_add_epi16(columns_low, _mm_unpacklo_epi8(v, zero));
            columns_high = _mm_add_epi16(columns_high, _mm_unpackhi_epi8(v, zero));
        }
        const __m128i weighted =
            _mm_add_epi32(_mm_madd_epi16(columns_low, weights_low), _mm_madd_epi16(columns_high, weights_high));
        alignas(16) uint32_t lanes[3][4];
        _mm_store_si128(reinterpret_cast<__m128i*>(lanes[0]), sums);
        _mm_store_si128(reinterpret_cast<__m128i*>(lanes[1]), sums_before);
        _mm_store_si128(reinterpret_cast<__m128i*>(lanes[2]), weighted);
        const uint64_t piece_bytes = blocks * block;
        b += piece_bytes * a + block * (uint64_t{lanes[1][0]} + lanes[1][2]) + uint64_t{lanes[2][0]} +
             lanes[2][1] + lanes[2][2] + lanes[2][3];
        a += uint64_t{lanes[0][0]} + lanes[0][2];
        a %= adler_modulus;
        b %= adler_modulus;
        bytes += piece_bytes;
        size -= piece_bytes;
    }
    return portable_adler32(static_cast<uint32_t>(b << 16 | a), bytes, size);
}

#if SELK_CPU_FEATURES_FROM_GLIBC
// The same in 32-byte steps: each byte times its weight (32 down to 1) and the pairs added,
// then widened to 32 bits, in two instructions.
[[gnu::target("avx2")]] uint32_t adler32_avx2(uint32_t adler, const uint8_t* bytes, size_t size) {
    constexpr size_t block = 32;
    uint64_t a = adler & 0xFFFFu;
    uint64_t b = adler >> 16;
    const __m256i zero = _mm256_setzero_si256();
    const __m256i weights = _mm256_setr_epi8(32, 31, 30, 29, 28, 27, 26, 25, 24, 23, 22, 21, 20, 19, 18, 17, 16,
                                             15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1);
    const __m256i ones = _mm256_set1_epi16(1);
    while (size >= block) {
        const size_t blocks = std::min(size / block, adler_piece_blocks);
        __m256i sums = zero;         // the bytes' sum so far (in 32-bit lanes 0, 2, 4 and 6)
        __m256i sums_before = zero;  // sums added up at the start of each block
        __m256i weighted = zero;
#pragma GCC unroll 2
        for (size_t k = 0; k < blocks; ++k) {
            const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes + k * block));
            sums_before = _mm256_add_epi32(sums_before, sums);
            sums = _mm256_add_epi32(sums, _mm256_sad_epu8(v, zero));
            weighted = _mm256_add_epi32(weighted, _mm256_madd_epi16(_mm256_maddubs_epi16(v, weights), ones));
        }
        alignas(32) uint32_t lanes[3][8];
        _mm256_store_si256(reinterpret_cast<__m256i*>(lanes[0]), sums);
        _mm256_store_si256(reinterpret_cast<__m256i*>(lanes[1]), sums_before);
        _mm256_store_si256(reinterpret_cast<__m256i*>(lanes[2]), weighted);
        uint64_t byte_sum = 0, before = 0, weight_sum = 0;
        for (size_t i = 0; i < 8; i += 2) {
            byte_sum += lanes[0][i];
            before += lanes[1][i];
        }
        for (const uint32_t lane : lanes[2]) weight_sum += lane;
        const uint64_t piece_bytes = blocks * block;
        b += piece_bytes * a + block * before + weight_sum;
        a += byte_sum;
        bytes += piece_bytes;
        size -= piece_bytes;
        // The last piece (a row's only one) is reduced with the tail below.
        if (size >= block) {
            a %= adler_modulus;
            b %= adler_modulus;
        }
    }
    // Fewer than 32 bytes after at most one piece: the sums stay far below 2^64.
    for (; size > 0; ++bytes, --size) {
        a += *bytes;
        b += a;
    }
    return static_cast<uint32_t>((b % adler_modulus) << 16 | a % adler_modulus);
}

// CRC-32 of a multiple of 16 bytes, at least 64, by carry-less multiplication: four 128-bit
// lanes folded forward 64 bytes at a time, then into one, then reduced to 32 bits (Barrett).
// The constants are powers of x modulo the polynomial, bit-reflected (Intel's "Fast CRC
// Computation for Generic Polynomials Using PCLMULQDQ", 2009). c is the running value inverted.
// lane times the two constants (its low half by the low one, its high half by the high one),
// added to next.
[[gnu::target("pclmul,sse4.1")]] inline __m128i fold(__m128i lane, __m128i constants, __m128i next) {
    const __m128i low = _mm_clmulepi64_si128(lane, constants, 0x00);
    const __m128i high = _mm_clmulepi64_si128(lane, constants, 0x11);
    return _mm_xor_si128(_mm_xor_si128(low, high), next);
}

[[gnu::target("pclmul,sse4.1")]] uint32_t crc32_folded(uint32_t c, const uint8_t* bytes, size_t size) {
    const auto load = [](const uint8_t* at) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at)); };
    const __m128i by_64_bytes = _mm_set_epi64x(0x01c6e41596, 0x0154442bd4);
    const __m128i by_16_bytes = _mm_set_epi64x(0x00ccaa009e, 0x01751997d0);
    __m128i x1 = _mm_xor_si128(load(bytes), _mm_cvtsi32_si128(static_cast<int>(c)));
    __m128i x2 = load(bytes + 16), x3 = load(bytes + 32), x4 = load(bytes + 48);
    bytes += 64;
    size -= 64;
    for (; size >= 64; bytes += 64, size -= 64) {
        x1 = fold(x1, by_64_bytes, load(bytes));
        x2 = fold(x2, by_64_bytes, load(bytes + 16));
        x3 = fold(x3, by_64_bytes, load(bytes + 32));
        x4 = fold(x4, by_64_bytes, load(bytes + 48));
    }
    x1 = fold(fold(fold(x1, by_16_bytes, x2), by_16_bytes, x3), by_16_bytes, x4);
    for (; size >= 16; bytes += 16, size -= 16) x1 = fold(x1, by_16_bytes, load(bytes));
    // 128 bits to 64, then to 32 with the Barrett reduction.
    const __m128i low_words = _mm_setr_epi32(-1, 0, -1, 0);
    x1 = _mm_xor_si128(_mm_srli_si128(x1, 8), _mm_clmulepi64_si128(x1, by_16_bytes, 0x10));
    const __m128i by_8_bytes = _mm_set_epi64x(0, 0x0163cd6124);
    x1 = _mm_xor_si128(_mm_srli_si128(x1, 4), _mm_clmulepi64_si128(_mm_and_si128(x1, low_words), by_8_bytes, 0x00));
    const __m128i polynomial = _mm_set_epi64x(0x01f7011641, 0x01db710641);
    __m128i t = _mm_clmulepi64_si128(_mm_and_si128(x1, low_words), polynomial, 0x10);
    t = _mm_clmulepi64_si128(_mm_and_si128(t, low_words), polynomial, 0x00);
    return static_cast<uint32_t>(_mm_extract_epi32(_mm_xor_si128(x1, t), 1));
}

// glibc has read the processor's features before main; asking the processor again (CPUID) costs
// microseconds in a virtual machine.
bool have_avx2() {
    static const bool avx2 = CPU_FEATURE_ACTIVE(AVX2);
    return avx2;
}
bool have_pclmul() {
    static const bool pclmul = CPU_FEATURE_ACTIVE(PCLMULQDQ) && CPU_FEATURE_ACTIVE(SSE4_1);
    return pclmul;
}

// CRC-32 with whole 16-byte blocks folded, the rest a byte at a time.
[[maybe_unused]] uint32_t crc32_pclmul(uint32_t crc, const uint8_t* bytes, size_t size) {
    uint32_t c = ~crc;
    if (size >= 64) {
        const size_t whole = size & ~size_t{15};
        c = crc32_folded(c, bytes, whole);
        bytes += whole;
        size -= whole;
    }
    for (; size > 0; ++bytes, --size) c = crc_table[(c ^ *bytes) & 0xFFu] ^ (c >> 8);
    return ~c;
}
#endif

}  // namespace

uint32_t png_crc32(uint32_t crc, const uint8_t* bytes, size_t size) {
#if SELK_CPU_FEATURES_FROM_GLIBC
    if (have_pclmul()) return crc32_pclmul(crc, bytes, size);
#endif
    return portable_crc32(crc, bytes, size);
}

uint32_t png_adler32(uint32_t adler, const uint8_t* bytes, size_t size) {
#if SELK_CPU_FEATURES_FROM_GLIBC
    if (have_avx2()) return adler32_avx2(adler, bytes, size);
#endif
    return adler32_sse2(adler, bytes, size);
}

std::vector<png_checksum_way> png_checksum_ways() {
    std::vector<png_checksum_way> ways{{"a byte at a time", portable_crc32, portable_adler32},
                                       {"SSE2", portable_crc32, adler32_sse2}};
#if SELK_CPU_FEATURES_FROM_GLIBC
    if (have_pclmul()) ways.push_back({"PCLMUL", crc32_pclmul, adler32_sse2});
    if (have_avx2()) ways.push_back({"AVX2", portable_crc32, adler32_avx2});
#endif
    return ways;
}
#else
uint32_t png_crc32(uint32_t crc, const uint8_t* bytes, size_t size) { return portable_crc32(crc, bytes, size); }
uint32_t png_adler32(uint32_t adler, const uint8_t* bytes, size_t size) {
    return portable_adler32(adler, bytes, size);
}

std::vector<png_checksum_way> png_checksum_ways() {
    return {{"a byte at a time", portable_crc32, portable_adler32}};
}
#endif

}  // namespace selk
