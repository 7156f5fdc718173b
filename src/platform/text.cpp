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
#include "platform/machine.h"
#include "platform/screen.h"
#include "platform/shift_jis.h"

namespace selk {

namespace {

constexpr int cell_width_px = 8;
constexpr int cell_height_px = 16;

// Adds to a 16-bit position, stopping at the int16 limits.
int16_t advance(int16_t value, int by) {
    return static_cast<int16_t>(std::clamp<int>(value + by, std::numeric_limits<int16_t>::min(),
                                                std::numeric_limits<int16_t>::max()));
}

// Draws a pattern of `width_bytes` bytes per row and 16 rows with its top-left pixel at
// (x_px, y_px), x a multiple of 8: set bits take the text colour in all four planes, clear bits
// leave the screen as it is. Bytes off the screen are skipped.
void draw_pattern(emulated_screen& screen, int x_px, int y_px, std::span<const uint8_t> rows,
                  int width_bytes) {
    // Per plane, the bits the text colour gives the ink there: all set or all clear.
    std::array<uint8_t, plane_count> colour_bits{};
    for (std::size_t k = 0; k < plane_count; ++k)
        colour_bits[k] = ((static_cast<unsigned>(screen.text_colour) >> k) & 1u) != 0 ? 0xFF : 0x00;
    const int first_byte = x_px / cell_width_px;
    // Ink in a colour without a plane's bit clears bits there: a clear plane stays clear.
    for (std::size_t k = 0; k < plane_count; ++k)
        if (colour_bits[k] != 0) screen.plane_dirty[k] = true;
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
int cell_x_px(const emulated_screen& screen) { return cell_width_px * (screen.text_column - 1); }
int cell_y_px(const emulated_screen& screen) { return cell_height_px * (screen.text_row - 1); }

bool blank(std::span<const uint8_t> rows) {
    return std::all_of(rows.begin(), rows.end(), [](uint8_t row) { return row == 0; });
}

bool on_screen(int x_px, int y_px, int width_px) {
    return x_px >= 0 && y_px >= 0 && x_px + width_px <= screen_width_px &&
           y_px + cell_height_px <= screen_height_px;
}

// The word being written: glyphs with ink side by side on one row.
class word_recorder {
public:
    explicit word_recorder(emulated_screen& screen) : screen_(screen) {}
    word_recorder(const word_recorder&) = delete;
    word_recorder& operator=(const word_recorder&) = delete;
    ~word_recorder() { end(); }

    // A glyph at (x_px, y_px), width_px wide; ink says whether it has any.
    void glyph(int x_px, int y_px, int width_px, bool ink, std::string_view bytes) {
        if (!ink || !on_screen(x_px, y_px, width_px)) {
            end();
            return;
        }
        if (!word_.shift_jis.empty() && (y_px != word_.y_px || x_px != word_.x_px + word_.width_px)) end();
        if (word_.shift_jis.empty()) {
            word_.x_px = static_cast<int16_t>(x_px);
            word_.y_px = static_cast<int16_t>(y_px);
            word_.width_px = 0;
            word_.height_px = cell_height_px;
            word_.colour = screen_.text_colour;
        }
        word_.width_px = static_cast<int16_t>(word_.width_px + width_px);
        word_.shift_jis += bytes;
    }

    void end() {
        if (!word_.shift_jis.empty()) screen_.texts.push_back(std::move(word_));
        word_ = {};
    }

private:
    emulated_screen& screen_;
    screen_text word_{};
};

}  // namespace

void record_text(machine& m, int16_t x_px, int16_t y_px, int16_t width_px, uint8_t colour,
                 std::string_view shift_jis) {
    if (shift_jis.empty() || !on_screen(x_px, y_px, width_px)) return;
    m.screen.texts.push_back({x_px, y_px, width_px, cell_height_px, colour, std::string(shift_jis)});
}

void write_text(machine& m, std::string_view text) {
    emulated_screen& screen = m.screen;
    word_recorder word(screen);
    std::size_t i = 0;
    while (i < text.size() && text[i] != '\0') {
        const auto byte = static_cast<uint8_t>(text[i]);
        ++i;
        if (byte == '\n') {
            word.end();
            screen.text_row = advance(screen.text_row, 1);
            screen.text_column = 1;
        } else if (byte == '\r') {
            word.end();
            screen.text_column = 1;
        } else if (is_shift_jis_lead_byte(byte)) {
            if (i >= text.size() || text[i] == '\0') return;  // a lone lead byte ends the text
            const auto trail = static_cast<uint8_t>(text[i]);
            ++i;
            const std::span<const uint8_t> rows = jis_pattern(shift_jis_to_jis(byte, trail));
            if (!rows.empty()) draw_pattern(screen, cell_x_px(screen), cell_y_px(screen), rows, 2);
            word.glyph(cell_x_px(screen), cell_y_px(screen), 2 * cell_width_px, !rows.empty() && !blank(rows),
                       text.substr(i - 2, 2));
            screen.text_column = advance(screen.text_column, 2);
        } else {
            const std::span<const uint8_t, 16> rows = half_width_pattern(byte);
            draw_pattern(screen, cell_x_px(screen), cell_y_px(screen), rows, 1);
            word.glyph(cell_x_px(screen), cell_y_px(screen), cell_width_px, !blank(rows),
                       text.substr(i - 1, 1));
            screen.text_column = advance(screen.text_column, 1);
        }
    }
}

}  // namespace selk
