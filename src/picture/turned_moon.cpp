#include "picture/turned_moon.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <cstring>

#include "picture/day_cell.h"
#include "picture/moon_texture.h"
#include "platform/screen.h"

namespace selk {
namespace {

constexpr double pi = 3.14159265358979323846;
constexpr double radians_per_degree = pi / 180.0;
constexpr int moon_first_byte = digit_strip_width / 8;
// The turn is about the centre of the square, (27.5, 27.5): the half turn is (55 - u, 55 - i).
constexpr int grey_plane = 3;                            // colour 8
static_assert(digit_strip_width % 8 == 0 && moon_size % 8 == 0);

constexpr int fixed_bits = 16;
constexpr int64_t fixed_one = int64_t{1} << fixed_bits;
constexpr int margin = 2;

// A lit pixel of the picture lies within 28 pixels of the square's centre (the disc's limb
// columns 28 +- floor(R) on every row), and a turned pixel takes the source pixel within 0.71 of
// where it came from: only the output pixels within 28.71 (doubled: 57.42) of the centre can be
// lit, and their sources lie within the margin around the square. The first such column of each
// row; the row's last is its mirror, 55 - first.
constexpr std::array<int, moon_size> reach_first_column = [] {
    std::array<int, moon_size> first{};
    for (int i = 0; i < moon_size; ++i) {
        const int y2 = moon_size - 1 - 2 * i;
        int u = 0;
        while ((2 * u + 1 - moon_size) * (2 * u + 1 - moon_size) + y2 * y2 > 58 * 58) ++u;
        first[static_cast<std::size_t>(i)] = u;
    }
    return first;
}();
static_assert(reach_first_column[27] == 0 && reach_first_column[0] > 0);

}  // namespace

double turn_for_bright_limb(const phase_shape& shape, double bright_limb_from_zenith_degrees) {
    const bool lit_on_right = shape.dark_from <= -1.0f && shape.dark_to < 1.0f;
    return bright_limb_from_zenith_degrees - (lit_on_right ? 270.0 : 90.0);
}

void turn_moon(uint8_t* cell_image, const moon_turn& turn, int16_t plane_fill_count) {
    // The Moon's rows as words, column u in bit 59 - u, with two clear rows and columns on every
    // side for the pixels that land just beyond the square.
    std::array<uint64_t, moon_size + 2 * margin> source{};
    for (int i = 0; i < moon_size; ++i) {
        const uint8_t* row = cell_image + cell_plane_row_offset(i, 0) + moon_first_byte;
        uint64_t word = 0;
        for (int k = 0; k < moon_size / 8; ++k) word = word << 8 | row[k];
        source[static_cast<std::size_t>(i + margin)] = word << margin;
    }
    // Whole numbers throughout, so every machine lands every pixel alike: the cosine and sine in
    // units of 1/2^16, pixel coordinates doubled about the square's centre (2u - 55, 55 - 2i).
    const int64_t c = std::llround(std::cos(turn.degrees * radians_per_degree) * fixed_one);
    const int64_t s = std::llround(std::sin(turn.degrees * radians_per_degree) * fixed_one);
    // White is planes 0-2 (colour 7; 15 with plane 3 as well), grey plane 3 alone.
    bool lit_planes[plane_count] = {!turn.grey, !turn.grey, !turn.grey, !turn.grey && plane_fill_count == 4};
    lit_planes[grey_plane] = lit_planes[grey_plane] || turn.grey;

    for (int i = 0; i < moon_size; ++i) {
        // Where the turn brings the pixel from: the turn backwards, x = X c + Y s, y = -X s + Y c,
        // doubled and in 1/2^16; source column su = floor(x + 28), source row floor(28 - y). Both
        // are kept as the numerators of floors moving on by whole steps: the row moved on by the
        // margin, and the column as its bit's shift, 57 - su = ceil(29 - x) (a ceiling is the floor
        // of the numerator plus one less than the divisor).
        const int first = reach_first_column[static_cast<std::size_t>(i)];
        const int64_t x2 = 2 * first + 1 - moon_size, y2 = moon_size - 1 - 2 * i;
        int64_t column_shift = (moon_size + 2 * margin) * fixed_one - 1 - (x2 * c + y2 * s);
        int64_t source_row = (moon_size + 2 * margin) * fixed_one + x2 * s - y2 * c;
        // The row's pixels from its first, each shifted in at the right: the first ends at bit
        // 55 - first once the row is moved left by `first`.
        uint64_t row = 0;
        for (int u = first; u < moon_size - first; ++u, column_shift -= 2 * c, source_row += 2 * s) {
            const uint64_t from = source[static_cast<std::size_t>(source_row >> (fixed_bits + 1))];
            row = row << 1 | (from >> (column_shift >> (fixed_bits + 1)) & 1);
        }
        row <<= first;
        std::array<uint8_t, moon_size / 8> lit{};
        for (std::size_t k = 0; k < lit.size(); ++k) lit[k] = static_cast<uint8_t>(row >> (moon_size - 8 - 8 * k));
        constexpr std::array<uint8_t, moon_size / 8> clear{};
        for (int p = 0; p < plane_count; ++p)
            std::memcpy(cell_image + cell_plane_row_offset(i, p) + moon_first_byte, (lit_planes[p] ? lit : clear).data(),
                        lit.size());
    }
}

}  // namespace selk
