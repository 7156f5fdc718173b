#include "output/byte_repeats.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace selk {

void byte_repeats(const uint8_t* bytes, std::size_t size, int previous, uint64_t* words) {
    const std::size_t word_count = byte_repeat_words(size);
    if (size == 0) {
        std::memset(words, 0, word_count * sizeof *words);
        return;
    }
#if defined(__SSE2__)
    // Sixty-four bytes a word, sixteen a compare against the same bytes one place on; the first
    // sixteen against themselves shifted, as the byte before them is not to be read.
    const auto equal_16 = [](__m128i now, __m128i before) {
        return static_cast<uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(now, before))));
    };
    const auto load = [bytes](std::size_t at) {
        __m128i v;
        std::memcpy(&v, bytes + at, sizeof v);
        return v;
    };
    const __m128i first = load(0);
    uint64_t word = equal_16(first, _mm_slli_si128(first, 1)) | equal_16(load(16), load(15)) << 16 |
                    equal_16(load(32), load(31)) << 32 | equal_16(load(48), load(47)) << 48;
    std::size_t w = 0;
    for (std::size_t k = 64; k < size; k += 64) {
        words[w++] = word;
        word = equal_16(load(k), load(k - 1)) | equal_16(load(k + 16), load(k + 15)) << 16 |
               equal_16(load(k + 32), load(k + 31)) << 32 | equal_16(load(k + 48), load(k + 47)) << 48;
    }
    words[w++] = word;
#else
    std::size_t w = 0;
    for (std::size_t k = 0; k < size; k += 64, ++w) {
        uint64_t word = 0;
        for (std::size_t b = k == 0 ? 1 : 0; b < 64 && k + b < size; ++b)
            if (bytes[k + b] == bytes[k + b - 1]) word |= uint64_t{1} << b;
        words[w] = word;
    }
#endif
    // Byte 0 against the byte before, the bits from size on cleared, the words behind zero.
    words[0] = (words[0] & ~uint64_t{1}) | (bytes[0] == previous ? 1u : 0u);
    if (size % 64 != 0) words[size / 64] &= (uint64_t{1} << (size % 64)) - 1;
    for (; w < word_count; ++w) words[w] = 0;
}

std::size_t byte_stretches(const uint8_t* bytes, std::size_t size, int previous, uint64_t* words) {
    byte_repeats(bytes, size, previous, words);
    const std::size_t leading = next_unrepeated(words, 0);
    // A run is three or more repeats in a row: those that begin one (three repeats from there on),
    // spread over the two after them. A stretch begins where a byte is in a run and the one
    // before is not, or the other way round. In place, a word at a time: each word's repeats are
    // read before it is overwritten, the next word's before it is.
    uint64_t repeats = words[0], three_before = 0, run_before = 0;
    const std::size_t last = size / 64;
    for (std::size_t w = 0; w <= last; ++w) {
        const uint64_t next = words[w + 1];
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
    words[last] &= (uint64_t{1} << (size % 64)) - 1;
    return leading;
}

}  // namespace selk
