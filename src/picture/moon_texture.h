// The Moon picture: its size, the full Moon's face as a bitmap, and the bit masks for drawing it.
#pragma once

#include <array>
#include <cstdint>

namespace selk {

// Layout constants: every size of the day cell and the page grid is derived from these two.
inline constexpr int16_t moon_size = 56;           // width, height and rows of the Moon picture
inline constexpr int16_t digit_strip_width = 16;   // the two digits left of the Moon, in pixels

inline constexpr int16_t moon_centre_column = moon_size / 2;
inline constexpr int16_t moon_row_bytes = moon_size / 8;

// The full Moon's face, row 0 at the top, one bit per pixel, most significant bit leftmost:
// byte k of a row holds Moon columns 8k to 8k + 7. Dark markings are clear bits inside the disc.
extern const std::array<std::array<uint8_t, moon_row_bytes>, moon_size> moon_texture;

// Indexed by column mod 8: the bit of that column in its byte, and its complement.
inline constexpr std::array<uint8_t, 8> set_masks{0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01};
inline constexpr std::array<uint8_t, 8> clear_masks{0x7F, 0xBF, 0xDF, 0xEF, 0xF7, 0xFB, 0xFD, 0xFE};

}  // namespace selk
