#include "picture/digit_glyphs.h"

#include "picture/day_cell.h"
#include "platform/font_rom.h"

#include <algorithm>
#include <array>

namespace selk {
namespace {

inline constexpr uint8_t first_digit_code = 0x30;  // '0'
inline constexpr int first_copied_row = 1;          // rows 0, 14 and 15 of a pattern never show
inline constexpr int last_copied_row = 13;
inline constexpr int pattern_size_bytes = 2;        // the size bytes ahead of the rows

}  // namespace

void load_digit_glyphs(uint8_t* store) {
    std::array<uint8_t, font_pattern_buffer_size> pattern{};
    for (uint8_t code = first_digit_code; code < first_digit_code + glyph_count; ++code) {
        read_font_pattern(static_cast<uint16_t>(half_width_font_select + code), pattern);
        std::copy_n(pattern.begin() + pattern_size_bytes, glyph_bytes,
                    store + glyph_bytes * (code - first_digit_code));
    }
}

void draw_digit(const page_record& page, int16_t x_offset, int16_t row_offset, int16_t digit) {
    const int byte = x_offset / 8;
    // Only the digit strip of rows inside the cell can take a digit.
    if (digit < 0 || digit > 9 || byte < 0 || byte >= digit_strip_width / 8) return;
    if (row_offset + first_copied_row < 0 || row_offset + last_copied_row >= moon_size) return;

    const uint8_t* const glyph = page.glyph_store + glyph_bytes * digit;
    // Read once: the stores below may alias the record as far as the compiler knows.
    uint8_t* const image = page.cell_image_buffer;
    const bool fourth_plane = page.plane_fill_count == 4;
    for (int r = first_copied_row; r <= last_copied_row; ++r) {
        const int row = row_offset + r;
        const uint8_t bits = glyph[r];
        for (int p : {2, 1, 0}) image[cell_plane_row_offset(row, p) + byte] = bits;
        if (fourth_plane) image[cell_plane_row_offset(row, 3) + byte] = bits;
    }
}

}  // namespace selk
