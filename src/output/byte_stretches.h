// How the PNG encoder's tokenizer splits bytes into literals and runs, found 64 bytes at a time:
// which bytes repeat the byte before (one bit a byte, sixteen bytes a compare), then where each
// literal stretch and each run begins (bit operations on those words). The tokenizer then walks
// the beginnings, which follow one another without a comparison of bytes in between.
#pragma once

#include <cstddef>
#include <cstdint>

namespace selk {

// The words byte_stretches writes for size bytes: one bit a byte, and one more word.
constexpr std::size_t byte_stretch_words(std::size_t size) { return size / 64 + 1; }

// How far past its bytes byte_stretches may read.
inline constexpr std::size_t byte_stretches_overread = 63;

// The bytes as the tokenizer takes them. First the bytes that repeat previous (the run waiting
// from before goes on): their count is returned. Then stretches that alternate, literals first:
// a literal stretch goes up to and with the first of four equal bytes, the run of the other
// three and more up to the first byte that does not repeat the one before. Bit i of words is set
// where a stretch other than the first begins (i < size; bit i % 64 of word i / 64), and clear
// elsewhere, up to word size / 64.
std::size_t byte_stretches(const uint8_t* bytes, std::size_t size, int previous, uint64_t* words);

}  // namespace selk
