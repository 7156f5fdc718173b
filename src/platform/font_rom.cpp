// Character pattern reads from the compiled-in font ROM, in the layout the CRT BIOS gives them.

#include "platform/font_rom.h"

#include <algorithm>
#include <array>
#include <optional>

#include "platform/font_rom_data.h"

namespace selk {

namespace {

namespace data = font_rom_data;

constexpr std::size_t size_bytes = 2;
constexpr std::size_t half_width_read_bytes = size_bytes + data::half_width_bytes;  // 18
constexpr std::size_t jis_read_bytes = size_bytes + data::jis_bytes;                // 34
static_assert(jis_read_bytes <= font_pattern_buffer_size);

// The table index of a JIS X 0208 code, or nothing when either byte lies outside 21h-7Eh.
std::optional<std::size_t> jis_index(uint16_t jis_code) {
    const unsigned row = jis_code >> 8;
    const unsigned cell = jis_code & 0xFFu;
    if (row < 0x21 || row > 0x7E || cell < 0x21 || cell > 0x7E) return std::nullopt;
    return (row - 0x21) * data::jis_side + (cell - 0x21);
}

}  // namespace

std::span<const uint8_t, 16> half_width_pattern(uint8_t code) {
    return std::span<const uint8_t, 16>(data::half_width + code * data::half_width_bytes, 16);
}

std::span<const uint8_t> jis_pattern(uint16_t jis_code) {
    const std::optional<std::size_t> index = jis_index(jis_code);
    if (!index || data::jis_present[*index] == 0) return {};
    return {data::jis + *index * data::jis_bytes, data::jis_bytes};
}

void read_font_pattern(uint16_t code, std::span<uint8_t> buffer) {
    std::array<uint8_t, jis_read_bytes> pattern{};
    std::size_t length = half_width_read_bytes;
    pattern[0] = 1;  // across, in units of 8 pixels
    pattern[1] = 2;  // down, in units of 8 pixels
    if ((code & 0xFF00u) == half_width_font_select) {
        const auto rows = half_width_pattern(static_cast<uint8_t>(code & 0xFFu));
        std::copy(rows.begin(), rows.end(), pattern.begin() + size_bytes);
    } else if (jis_index(code)) {
        pattern[0] = 2;
        length = jis_read_bytes;
        const std::span<const uint8_t> rows = jis_pattern(code);
        std::copy(rows.begin(), rows.end(), pattern.begin() + size_bytes);
    }
    // A buffer shorter than the pattern receives what fits.
    const std::size_t count = std::min(length, buffer.size());
    std::copy_n(pattern.begin(), count, buffer.begin());
}

}  // namespace selk
