// The raw tables of the font ROM. They are written at build time by tools/font_rom_gen from
// the Shinonome bitmap fonts; font_rom.h is the interface the rest of the program uses.
#pragma once

#include <cstddef>
#include <cstdint>

namespace selk::font_rom_data {

inline constexpr std::size_t half_width_codes = 256;
inline constexpr std::size_t half_width_bytes = 16;  // 16 rows of 8 pixels
inline constexpr std::size_t jis_side = 94;          // row and cell bytes 21h-7Eh
inline constexpr std::size_t jis_codes = jis_side * jis_side;
inline constexpr std::size_t jis_bytes = 32;  // 16 rows of 2 bytes, left byte first

// Half-width pattern of code c at bytes 16c to 16c + 15; codes without a glyph are blank.
extern const uint8_t half_width[half_width_codes * half_width_bytes];

// JIS X 0208 pattern of (row, cell) at index 94 (row - 21h) + (cell - 21h), 32 bytes each.
extern const uint8_t jis[jis_codes * jis_bytes];

// 1 where the font has a glyph for that JIS index, 0 where it has none.
extern const uint8_t jis_present[jis_codes];

}  // namespace selk::font_rom_data
