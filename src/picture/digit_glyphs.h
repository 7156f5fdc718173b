// The day-number digits: the font ROM's 8 x 16 patterns of 0-9, copied into the day cell image.
#pragma once

#include "picture/page_record.h"

#include <cstdint>

namespace selk {

// Reads the patterns of the characters 0-9 from the font ROM into the glyph store
// (glyph d at bytes 16 d to 16 d + 15, row 0 first).
void load_digit_glyphs(uint8_t* store);

// Writes pattern rows 1-13 of the digit from the page's glyph store into the byte x_offset / 8
// of image rows row_offset + 1 to row_offset + 13 of its day cell image, in planes 2, 1, 0 (and
// 3 with a plane fill count of 4).
void draw_digit(const page_record& page, int16_t x_offset, int16_t row_offset, int16_t digit);

}  // namespace selk
