// The character patterns of the font ROM, compiled into the program.
#pragma once

#include <cstdint>
#include <span>

namespace selk {

inline constexpr uint16_t half_width_font_select = 0x8000;
inline constexpr std::size_t font_pattern_buffer_size = 36;

// Reads one character pattern into the buffer (font_pattern_buffer_size bytes hold any of them;
// a shorter buffer receives the bytes that fit).
// Code 8000h + a half-width character code (00h-FFh): bytes 01h 02h (the size in 8-pixel units
// across and down), then 16 rows of one byte, top first.
// A JIS X 0208 code (row byte 21h-7Eh, cell byte 21h-7Eh): bytes 02h 02h, then 16 rows of two
// bytes, left byte first. Codes the font has no pattern for read as blank patterns of their size.
// Every other code writes a blank half-width pattern. The most significant bit is leftmost.
void read_font_pattern(uint16_t code, std::span<uint8_t> buffer);

// Direct views of the patterns for the text drawing: 16 bytes for a half-width code (blank where
// the font has no glyph), 32 bytes (row by row, left byte first) for a JIS code, or an empty span
// where the font has no glyph or the code is not a JIS X 0208 code.
std::span<const uint8_t, 16> half_width_pattern(uint8_t code);
std::span<const uint8_t> jis_pattern(uint16_t jis_code);

}  // namespace selk
