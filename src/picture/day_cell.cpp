#include "picture/day_cell.h"

#include "picture/digit_glyphs.h"
#include "picture/moon_texture.h"
#include "picture/southern_sky.h"
#include "platform/image.h"
#include "platform/screen.h"

#include <algorithm>
#include <span>

namespace selk {
namespace {

inline constexpr int moon_first_byte = digit_strip_width / 8;

// The Moon column of phase position f on a row of half-width r: the centre column plus r * f
// truncated toward zero. The product of the two singles is exact in double. Positions outside
// [-1, +1] never come from the phase computation; they are pinned to the limb so that no column
// can leave the row.
int moon_column(float r, float f) {
    if (!(f >= -1.0f && f <= 1.0f)) f = f > 0.0f ? 1.0f : -1.0f;
    return moon_centre_column + static_cast<int>(static_cast<double>(r) * static_cast<double>(f));
}

// Moon columns are 0-55 here, so unsigned arithmetic finds their byte and mask.
void set_pixel(uint8_t* moon_row, int u) {
    const auto column = static_cast<unsigned>(u);
    moon_row[column / 8] |= set_masks[column % 8];
}

// Clears Moon columns first to last (none when first > last): the end bytes under masks, the
// bytes between them at once.
void clear_span(uint8_t* moon_row, int first, int last) {
    if (first > last) return;
    const auto from = static_cast<unsigned>(first);
    const auto to = static_cast<unsigned>(last);
    const unsigned from_on = 0xFFu >> (from % 8);              // columns from.. in from's byte
    const unsigned up_to = (0xFFu << (7 - to % 8)) & 0xFFu;    // columns ..to in to's byte
    if (from / 8 == to / 8) {
        moon_row[from / 8] &= static_cast<uint8_t>(~(from_on & up_to));
        return;
    }
    moon_row[from / 8] &= static_cast<uint8_t>(~from_on);
    for (unsigned b = from / 8 + 1; b < to / 8; ++b) moon_row[b] = 0;
    moon_row[to / 8] &= static_cast<uint8_t>(~up_to);
}

}  // namespace

void draw_day_cell(const page_record& page, int16_t x, int16_t y, int16_t day,
                   const phase_shape& shape) {
    uint8_t* const image = page.cell_image_buffer;
    // Only the low bytes are written; the zero-filled buffer supplies the high bytes.
    image[0] = static_cast<uint8_t>(digit_strip_width + moon_size);
    image[2] = static_cast<uint8_t>(moon_size);
    // Plane 0 is composed; planes 1 and 2 (and 3 for colour 15) are copies of it.
    const int filled_planes = page.plane_fill_count == 4 ? 4 : 3;

    for (int i = 0; i < moon_size; ++i) {
        uint8_t* const plane0 = image + cell_plane_row_offset(i, 0);
        uint8_t* const moon_row = plane0 + moon_first_byte;
        std::copy(moon_texture[static_cast<std::size_t>(i)].begin(),
                  moon_texture[static_cast<std::size_t>(i)].end(), moon_row);

        const float r = page.radius_table[i];
        clear_span(moon_row, moon_column(r, shape.dark_from), moon_column(r, shape.dark_to));
        // The edge points are lit after the dark span, so one inside it still shows.
        set_pixel(moon_row, moon_column(r, shape.edge_left));
        set_pixel(moon_row, moon_column(r, shape.edge_right));

        for (int p = 1; p < filled_planes; ++p)
            std::copy(plane0, plane0 + cell_plane_row_bytes, image + cell_plane_row_offset(i, p));
    }

    const int16_t tens = static_cast<int16_t>(day / 10);
    const int16_t units = static_cast<int16_t>(day - 10 * tens);
    if (tens != 0) draw_digit(page, 0, 0, tens);
    draw_digit(page, 8, 0, units);

    if (page.southern_sky) turn_moon_half_turn(image);
    move_graphics_position(x, y);
    put_image(x, y, std::span<const uint8_t>(image, cell_image_bytes), image_action::replace);
}

}  // namespace selk
