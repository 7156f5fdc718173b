// Shift-JIS text drawn into the graphics planes from the font ROM's patterns.
//
// Text never wraps: past column 80 or row 25 the position keeps counting and the pixels that fall
// off the 640 x 400 screen are simply not drawn. Positions are worked in 32-bit arithmetic and
// advance with saturation at the int16 limits, so any position is safe.

#include "platform/text.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <span>

#include "platform/font_rom.h"
#include "platform/screen.h"
#include "platform/shift_jis.h"

namespace selk {

namespace {

constexpr int cell_width_px = 8;
constexpr int cell_height_px = 16;


// The JIS X 0208 code of a Shift-JIS pair. An invalid trail byte gives 0, and a lead byte beyond
// the JIS rows a code whose bytes lie outside 21h-7Eh; the font has no pattern for either.
constexpr uint16_t shift_jis_to_jis(uint8_t lead, uint8_t trail) {
    if (trail < 0x40 || trail == 0x7F || trail > 0xFC) return 0;
    const unsigned adjusted = lead >= 0xE0 ? lead - 0x40u : lead;  // E0h-FCh follow on from 9Fh
    unsigned row = (adjusted - 0x81u) * 2 + 0x21;
    unsigned cell = 0;
    if (trail >= 0x9F) {
        row += 1;
        cell = trail - 0x7Eu;
    } else {
        cell = trail - (trail >= 0x80 ? 0x20u : 0x1Fu);  // 7Fh is skipped
    }
    return static_cast<uint16_t>(((row & 0xFFu) << 8) | (cell & 0xFFu));
}

static_assert(shift_jis_to_jis(0x94, 0x4E) == 0x472F);  // 年
static_assert(shift_jis_to_jis(0x8C, 0x8E) == 0x376E);  // 月
static_assert(shift_jis_to_jis(0x81, 0x40) == 0x2121);  // ideographic space
static_assert(shift_jis_to_jis(0xEA, 0xA4) == 0x7426);  // last JIS X 0208 kanji
static_assert(shift_jis_to_jis(0x88, 0x7F) == 0);

// Adds to a 16-bit position, stopping at the int16 limits.
int16_t advance(int16_t value, int by) {
    return static_cast<int16_t>(std::clamp<int>(value + by, std::numeric_limits<int16_t>::min(),
                                                std::numeric_limits<int16_t>::max()));
}

// Draws a pattern of `width_bytes` bytes per row and 16 rows with its top-left pixel at
// (x_px, y_px), x a multiple of 8: set bits take the text colour in all four planes, clear bits
// leave the screen as it is. Bytes off the screen are skipped.
void draw_pattern(int x_px, int y_px, std::span<const uint8_t> rows, int width_bytes) {
    // Per plane, the bits the text colour gives the ink there: all set or all clear.
    std::array<uint8_t, plane_count> colour_bits{};
    for (std::size_t k = 0; k < plane_count; ++k)
        colour_bits[k] = ((static_cast<unsigned>(screen.text_colour) >> k) & 1u) != 0 ? 0xFF : 0x00;
    const int first_byte = x_px / cell_width_px;
    // Ink in a colour without a plane's bit clears bits there: a clear plane stays clear.
    for (std::size_t k = 0; k < plane_count; ++k)
        if (colour_bits[k] != 0) screen.plane_clear[k] = false;
    for (int r = 0; r < cell_height_px; ++r) {
        const int y = y_px + r;
        if (y < 0 || y >= screen_height_px) continue;
        for (int b = 0; b < width_bytes; ++b) {
            const int column_byte = first_byte + b;
            if (column_byte < 0 || column_byte >= plane_stride_bytes) continue;
            const uint8_t ink = rows[static_cast<std::size_t>(r * width_bytes + b)];
            if (ink == 0) continue;
            const auto at = static_cast<std::size_t>(y * plane_stride_bytes + column_byte);
            for (std::size_t k = 0; k < plane_count; ++k) {
                uint8_t& target = screen.planes[k][at];
                target = static_cast<uint8_t>((target & ~ink) | (ink & colour_bits[k]));
            }
        }
    }
}

// The top-left pixel of the current text cell.
int cell_x_px() { return cell_width_px * (screen.text_column - 1); }
int cell_y_px() { return cell_height_px * (screen.text_row - 1); }

}  // namespace

void write_text(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && text[i] != '\0') {
        const auto byte = static_cast<uint8_t>(text[i]);
        ++i;
        if (byte == '\n') {
            screen.text_row = advance(screen.text_row, 1);
            screen.text_column = 1;
        } else if (byte == '\r') {
            screen.text_column = 1;
        } else if (is_shift_jis_lead_byte(byte)) {
            if (i >= text.size() || text[i] == '\0') return;  // a lone lead byte ends the text
            const auto trail = static_cast<uint8_t>(text[i]);
            ++i;
            const std::span<const uint8_t> rows = jis_pattern(shift_jis_to_jis(byte, trail));
            if (!rows.empty()) draw_pattern(cell_x_px(), cell_y_px(), rows, 2);
            screen.text_column = advance(screen.text_column, 2);
        } else {
            draw_pattern(cell_x_px(), cell_y_px(), half_width_pattern(byte), 1);
            screen.text_column = advance(screen.text_column, 1);
        }
    }
}

}  // namespace selk
