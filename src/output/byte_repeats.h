// How the PNG encoder's tokenizer splits bytes into literals and runs, found a word of 64 bytes at
// a time: first which bytes repeat the byte before (one bit a byte, sixteen bytes a compare), then
// where each literal stretch and each run begins (bit operations on those words). The tokenizer
// then walks the beginnings, which come one after another without a comparison of bytes between.
#pragma once

#include <cstddef>
#include <cstdint>

namespace selk {

// The words needed for size bytes: one bit a byte, and two words behind them that are read.
constexpr std::size_t byte_repeat_words(std::size_t size) { return size / 64 + 2; }

// How far past its bytes byte_repeats (and byte_stretches) may read.
inline constexpr std::size_t byte_repeats_overread = 63;

// Bit i of words (bit i % 64 of word i / 64) is set when byte i equals the byte before it; for
// byte 0 that is previous (-1: none, never equal). The bits from size on are clear, up to the
// end of byte_repeat_words(size) words.
void byte_repeats(const uint8_t* bytes, std::size_t size, int previous, uint64_t* words);

// The first byte at or after i that does not repeat the byte before it (at most size, as the bits
// from size on are clear).
inline std::size_t next_unrepeated(const uint64_t* words, std::size_t i) {
    for (;;) {
        const uint64_t unrepeated = ~words[i / 64] >> (i % 64);
        if (unrepeated != 0) return i + static_cast<std::size_t>(__builtin_ctzll(unrepeated));
        i = (i / 64 + 1) * 64;
    }
}

// The bytes as the tokenizer takes them. First the bytes that repeat previous (the run waiting
// from before goes on): their count is returned. Then stretches that alternate, literals first:
// a literal stretch goes up to and with the first of four equal bytes, the run of the other
// three and more up to the first byte that does not repeat the one before. Bit i of words is set
// where a stretch other than the first begins (i < size), as above, up to word size / 64.
std::size_t byte_stretches(const uint8_t* bytes, std::size_t size, int previous, uint64_t* words);

}  // namespace selk
