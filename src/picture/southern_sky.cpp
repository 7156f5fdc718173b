#include "picture/southern_sky.h"

#include "picture/day_cell.h"
#include "picture/moon_texture.h"
#include "platform/screen.h"

#include <algorithm>
#include <array>
#include <cstddef>

namespace selk {
namespace {

// The Moon starts on a byte boundary and fills whole bytes, so a half turn moves whole bytes and
// reverses the pixels within each.
static_assert(digit_strip_width % 8 == 0 && moon_size % 8 == 0 && moon_size % 2 == 0);
inline constexpr int moon_first_byte = digit_strip_width / 8;
inline constexpr auto row_bytes = static_cast<std::size_t>(moon_row_bytes);

constexpr uint8_t reversed_pixels(uint8_t b) {
    uint8_t r = 0;
    for (int bit = 0; bit < 8; ++bit) r = static_cast<uint8_t>(r << 1 | ((b >> bit) & 1));
    return r;
}
static_assert(reversed_pixels(0x80) == 0x01 && reversed_pixels(0xC4) == 0x23);

using moon_row = std::array<uint8_t, row_bytes>;

// The pixels of a Moon row from right to left.
moon_row mirrored(const uint8_t* row) {
    moon_row m{};
    for (std::size_t k = 0; k < row_bytes; ++k) m[k] = reversed_pixels(row[row_bytes - 1 - k]);
    return m;
}

}  // namespace

void turn_moon_half_turn(uint8_t* cell_image) {
    for (int i = 0; i < moon_size / 2; ++i) {
        const int opposite = moon_size - 1 - i;
        for (int p = 0; p < plane_count; ++p) {
            uint8_t* const top = cell_image + cell_plane_row_offset(i, p) + moon_first_byte;
            uint8_t* const bottom = cell_image + cell_plane_row_offset(opposite, p) + moon_first_byte;
            const moon_row new_top = mirrored(bottom);
            const moon_row new_bottom = mirrored(top);
            std::copy(new_top.begin(), new_top.end(), top);
            std::copy(new_bottom.begin(), new_bottom.end(), bottom);
        }
    }
}

}  // namespace selk
