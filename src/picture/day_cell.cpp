#include "picture/day_cell.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <span>

#include "picture/digit_glyphs.h"
#include "picture/moon_texture.h"
#include "picture/southern_sky.h"
#include "platform/image.h"
#include "platform/machine.h"
#include "platform/screen.h"
#include "platform/text.h"

namespace selk {
namespace {

inline constexpr int moon_first_byte = digit_strip_width / 8;

// A phase position as moon_column takes it. Positions outside [-1, +1] never come from the phase
// computation; they are pinned to the limb so that no column can leave the row.
double pinned_position(float f) {
    if (!(f >= -1.0f && f <= 1.0f)) f = f > 0.0f ? 1.0f : -1.0f;
    return static_cast<double>(f);
}

// The Moon column of pinned phase position f on a row of half-width r: the centre column plus
// r * f truncated toward zero. The product of the two singles is exact in double.
int moon_column(float r, double f) {
    return moon_centre_column + static_cast<int>(static_cast<double>(r) * f);
}

// A Moon row as a word: column u (0-55) is bit 55 - u, so the row's 7 bytes are the word's low
// 56 bits, most significant first.
uint64_t column_bit(int u) { return uint64_t{1} << (55u - static_cast<unsigned>(u)); }

// Columns first to last; none when first > last.
uint64_t column_span(int first, int last) {
    return first > last ? 0 : (column_bit(first) << 1) - column_bit(last);
}

uint64_t load_moon_row(const uint8_t* bytes) {
    uint64_t word = 0;
    std::memcpy(&word, bytes, moon_row_bytes);
    if constexpr (std::endian::native == std::endian::little) word = __builtin_bswap64(word);
    return word >> 8;
}

void store_moon_row(uint8_t* bytes, uint64_t word) {
    word <<= 8;
    if constexpr (std::endian::native == std::endian::little) word = __builtin_bswap64(word);
    std::memcpy(bytes, &word, moon_row_bytes);
}

}  // namespace

void draw_day_cell(machine& m, const page_record& page, int16_t x, int16_t y, int16_t day,
                   const phase_shape& shape, const std::optional<moon_turn>& turn) {
    uint8_t* const image = page.cell_image_buffer;
    // Only the low bytes are written; the zero-filled buffer supplies the high bytes.
    image[0] = static_cast<uint8_t>(digit_strip_width + moon_size);
    image[2] = static_cast<uint8_t>(moon_size);
    // Plane 0 is composed; planes 1 and 2 (and 3 for colour 15) are copies of it.
    const bool fourth_plane = page.plane_fill_count == 4;
    const double dark_from = pinned_position(shape.dark_from);
    const double dark_to = pinned_position(shape.dark_to);
    const double edge_left = pinned_position(shape.edge_left);
    const double edge_right = pinned_position(shape.edge_right);

    for (int i = 0; i < moon_size; ++i) {
        uint8_t* const plane0 = image + cell_plane_row_offset(i, 0);
        uint8_t* const moon_row = plane0 + moon_first_byte;
        const float r = page.radius_table[i];
        const uint64_t dark = column_span(moon_column(r, dark_from), moon_column(r, dark_to));
        // The edge points are lit after the dark span, so one inside it still shows.
        const uint64_t edges = column_bit(moon_column(r, edge_left)) | column_bit(moon_column(r, edge_right));
        const uint64_t texture = load_moon_row(moon_texture[static_cast<std::size_t>(i)].data());
        store_moon_row(moon_row, (texture & ~dark) | edges);

        const auto copy_to_plane = [&](int p) {
            std::copy(plane0, plane0 + cell_plane_row_bytes, image + cell_plane_row_offset(i, p));
        };
        copy_to_plane(1);
        copy_to_plane(2);
        if (fourth_plane) copy_to_plane(3);
    }

    const int16_t tens = static_cast<int16_t>(day / 10);
    const int16_t units = static_cast<int16_t>(day - 10 * tens);
    if (tens != 0) draw_digit(page, 0, 0, tens);
    draw_digit(page, 8, 0, units);

    if (page.southern_sky) turn_moon_half_turn(image);
    if (turn) turn_moon(image, *turn, page.plane_fill_count);
    move_graphics_position(m, x, y);
    if (!put_image(m, x, y, std::span<const uint8_t>(image, cell_image_bytes), image_action::replace)) return;

    // The day number as a word on the screen, where its digits are: the units alone for days 1-9.
    if (tens < 0 || tens > 9 || units < 0) return;
    const char digits[2] = {static_cast<char>('0' + tens), static_cast<char>('0' + units)};
    const bool one_digit = tens == 0;
    const auto left = static_cast<int16_t>(m.screen.viewport.x1 + x + (one_digit ? 8 : 0));
    const auto top = static_cast<int16_t>(m.screen.viewport.y1 + y);
    const uint8_t colour = page.plane_fill_count == 4 ? 15 : 7;
    record_text(m, left, top, static_cast<int16_t>(one_digit ? 8 : 16), colour,
                std::string_view(digits + (one_digit ? 1 : 0), one_digit ? 1 : 2));
}

}  // namespace selk
