#include "picture/turned_moon.h"

#include <array>
#include <cmath>
#include <cstddef>

#include "picture/day_cell.h"
#include "picture/moon_texture.h"
#include "platform/screen.h"

namespace selk {
namespace {

constexpr double pi = 3.14159265358979323846;
constexpr double radians_per_degree = pi / 180.0;
constexpr int moon_first_byte = digit_strip_width / 8;
constexpr double square_centre = (moon_size - 1) / 2.0;  // 27.5: the half turn is (55 - u, 55 - i)
constexpr int grey_plane = 3;                            // colour 8
static_assert(digit_strip_width % 8 == 0 && moon_size % 8 == 0);

using moon_bits = std::array<std::array<bool, moon_size>, moon_size>;  // [row][column]

bool pixel(const uint8_t* row, int u) { return (row[u / 8] >> (7 - u % 8) & 1) != 0; }

}  // namespace

double turn_for_bright_limb(const phase_shape& shape, double bright_limb_from_zenith_degrees) {
    const bool lit_on_right = shape.dark_from <= -1.0f && shape.dark_to < 1.0f;
    return bright_limb_from_zenith_degrees - (lit_on_right ? 270.0 : 90.0);
}

void turn_moon(uint8_t* cell_image, const moon_turn& turn, int16_t plane_fill_count) {
    moon_bits source{};
    for (int i = 0; i < moon_size; ++i) {
        const uint8_t* row = cell_image + cell_plane_row_offset(i, 0) + moon_first_byte;
        for (int u = 0; u < moon_size; ++u) source[static_cast<std::size_t>(i)][static_cast<std::size_t>(u)] = pixel(row, u);
    }
    const double c = std::cos(turn.degrees * radians_per_degree);
    const double s = std::sin(turn.degrees * radians_per_degree);
    // White is planes 0-2 (colour 7; 15 with plane 3 as well), grey plane 3 alone.
    bool lit_planes[plane_count] = {!turn.grey, !turn.grey, !turn.grey, !turn.grey && plane_fill_count == 4};
    lit_planes[grey_plane] = lit_planes[grey_plane] || turn.grey;

    for (int i = 0; i < moon_size; ++i) {
        std::array<uint8_t, moon_size / 8> row{};
        for (int u = 0; u < moon_size; ++u) {
            // Screen rows run down: y is taken upwards so that a positive turn is counter-clockwise.
            const double x = u - square_centre, y = square_centre - i;
            const double from_x = x * c + y * s, from_y = -x * s + y * c;
            const auto su = static_cast<int>(std::floor(from_x + square_centre + 0.5));
            const auto si = static_cast<int>(std::floor(square_centre - from_y + 0.5));
            if (su < 0 || su >= moon_size || si < 0 || si >= moon_size) continue;
            if (source[static_cast<std::size_t>(si)][static_cast<std::size_t>(su)])
                row[static_cast<std::size_t>(u / 8)] |= static_cast<uint8_t>(0x80 >> (u % 8));
        }
        for (int p = 0; p < plane_count; ++p) {
            uint8_t* plane_row = cell_image + cell_plane_row_offset(i, p) + moon_first_byte;
            for (std::size_t k = 0; k < row.size(); ++k) plane_row[k] = lit_planes[p] ? row[k] : uint8_t{0};
        }
    }
}

}  // namespace selk
