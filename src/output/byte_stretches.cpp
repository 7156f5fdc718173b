#include "output/byte_stretches.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace selk {
namespace {

// Bit b: byte at + b repeats the byte before it; for at = 0 bit 0 is left clear and the byte
// before is not read. Reads the 64 bytes from at on.
[[gnu::always_inline]] inline uint64_t repeats_of_64(const uint8_t* bytes, std::size_t at) {
#if defined(__SSE2__)
    const auto load = [bytes](std::size_t from) {
        __m128i v;
        std::memcpy(&v, bytes + from, sizeof v);
        return v;
    };
    const auto equal_16 = [](__m128i now, __m128i before) {
        return static_cast<uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(now, before))));
    };
    const __m128i first = load(at);
    // The first sixteen of all against themselves a place on.
    const __m128i before_first = at == 0 ? _mm_slli_si128(first, 1) : load(at - 1);
    const uint64_t word = equal_16(first, before_first) | equal_16(load(at + 16), load(at + 15)) << 16 |
                          equal_16(load(at + 32), load(at + 31)) << 32 |
                          equal_16(load(at + 48), load(at + 47)) << 48;
    return at == 0 ? word & ~uint64_t{1} : word;
#else
    uint64_t word = 0;
    for (std::size_t b = at == 0 ? 1 : 0; b < 64; ++b)
        if (bytes[at + b] == bytes[at + b - 1]) word |= uint64_t{1} << b;
    return word;
#endif
}

}  // namespace

std::size_t byte_stretches(const uint8_t* bytes, std::size_t size, int previous, uint64_t* words) {
    if (size == 0) {
        words[0] = 0;
        return 0;
    }
    const std::size_t last = size / 64;  // the word of bit size
    const uint64_t below_size = (uint64_t{1} << (size % 64)) - 1;
    // The repeats of a word, none from size on.
    const auto repeats_of_word = [&](std::size_t w, uint64_t repeats) {
        return w < last ? repeats : repeats & below_size;
    };
    uint64_t repeats = repeats_of_word(0, repeats_of_64(bytes, 0) | (bytes[0] == previous ? 1u : 0u));
    // The bytes that repeat previous, one after another from the first.
    std::size_t leading = 0;
    // A run is three or more repeats in a row: those that begin one (three repeats from there on),
    // spread over the two after them. A stretch begins where a byte is in a run and the one
    // before is not, or the other way round.
    uint64_t three_before = 0, run_before = 0;
    for (std::size_t w = 0; w <= last; ++w) {
        const std::size_t next_at = 64 * (w + 1);
        const uint64_t next = next_at < size ? repeats_of_word(w + 1, repeats_of_64(bytes, next_at)) : 0;
        if (leading == 64 * w)
            leading += static_cast<std::size_t>(~repeats == 0 ? 64 : __builtin_ctzll(~repeats));
        const uint64_t three = repeats & (repeats >> 1 | next << 63) & (repeats >> 2 | next << 62);
        const uint64_t run = three | three << 1 | three << 2 | three_before >> 62 | three_before >> 63;
        words[w] = run ^ (run << 1 | run_before >> 63);
        three_before = three;
        run_before = run;
        repeats = next;
    }
    // Only the beginnings after the first stretch's, and before size.
    for (std::size_t w = 0; w < leading / 64; ++w) words[w] = 0;
    words[leading / 64] &= ~uint64_t{0} << (leading % 64) << 1;
    words[last] &= below_size;
    return leading;
}

}  // namespace selk
