// Display modes, palettes, the viewport and the positions of the emulated screen.

#include "platform/screen.h"

#include <algorithm>

#include "platform/console.h"
#include "platform/machine.h"

namespace selk {

namespace {

using palette_table = std::array<palette_entry, colour_count>;

// Mode 101: colour number bit 0 blue, bit 1 green, bit 2 red in the first eight entries at full
// level; 8 and 15 greys; 9-14 the hues of 1-6 at half level.
constexpr palette_table graphics_palette{{
    //  red green blue
    {0, 0, 0},     //  0 black
    {0, 0, 15},    //  1 blue
    {0, 15, 0},    //  2 green
    {0, 15, 15},   //  3 cyan
    {15, 0, 0},    //  4 red
    {15, 0, 15},   //  5 magenta
    {15, 15, 0},   //  6 yellow
    {15, 15, 15},  //  7 white
    {8, 8, 8},     //  8 grey
    {0, 0, 8},     //  9 dark blue
    {0, 8, 0},     // 10 dark green
    {0, 8, 8},     // 11 dark cyan
    {8, 0, 0},     // 12 dark red
    {8, 0, 8},     // 13 dark magenta
    {8, 8, 0},     // 14 dark yellow
    {12, 12, 12},  // 15 light grey
}};

static_assert(graphics_palette[7].red == 15 && graphics_palette[7].blue == 15);
static_assert(text_palette[15].green == 15 && text_palette[8].red == 0);

// Function-key line off, 25-line text screen: written at every mode change.
constexpr char function_keys_off[] = "\033[>1h";
constexpr char lines_25[] = "\033[>3l";

// Words 8-10 of the configuration: the segments of planes 0-2 in graphics mode, and of text
// VRAM, attribute VRAM and the character generator window in text mode.
constexpr uint16_t plane_segments[3] = {0xA800, 0xB000, 0xB800};
constexpr uint16_t text_segments[3] = {0xA000, 0xA200, 0xA400};

// What both mode changes and the start-up share: the mode's palette, the viewport the whole
// screen and the positions at their start.
void set_mode_state(emulated_screen& screen, int16_t mode, bool graphics, const palette_table& palette) {
    screen.palette = palette;
    screen.mode = mode;
    screen.graphics_visible = graphics;
    screen.viewport = {0, 0, screen_width_px - 1, screen_height_px - 1};
    screen.text_row = 1;
    screen.text_column = 1;
    screen.text_colour = 7;
    screen.graphics_x = 0;
    screen.graphics_y = 0;
}

// A mode change: a blank screen in the mode's state. The planes that may hold bits are cleared
// when the graphics mode begins; the text mode does not show them, so leaving the graphics mode
// (most often the last thing a run does) leaves them for the next page to clear.
void reset_screen(machine& m, int16_t mode, bool graphics, const palette_table& palette) {
    emulated_screen& screen = m.screen;
    if (graphics) {
        for (std::size_t k = 0; k < plane_count; ++k)
            if (screen.plane_dirty[k]) screen.planes[k].fill(0);
        screen.plane_dirty.fill(false);
    }
    set_mode_state(screen, mode, graphics, palette);
    screen.texts.clear();
    console_print(m, function_keys_off);
    console_print(m, lines_25);
}

// Clamps a coordinate to 0..limit - 1.
int16_t clamp_to(int16_t value, int limit) {
    return static_cast<int16_t>(std::clamp<int>(value, 0, limit - 1));
}

}  // namespace

void start_up_screen(emulated_screen& screen) { set_mode_state(screen, start_up_text_mode, false, text_palette); }

int16_t set_display_mode(machine& m, int16_t mode) {
    if (mode == graphics_mode_640x400x16) {
        reset_screen(m, mode, true, graphics_palette);
        return text_rows;
    }
    if (mode == start_up_text_mode) {
        reset_screen(m, mode, false, text_palette);
        return text_rows;
    }
    return 0;
}

void get_display_config(const machine& m, display_config& config) {
    const emulated_screen& screen = m.screen;
    const bool graphics = screen.mode == graphics_mode_640x400x16;
    const uint16_t* segments = graphics ? plane_segments : text_segments;
    config.width_px = screen_width_px;
    config.height_px = screen_height_px;
    config.text_columns = text_columns;
    config.text_rows = text_rows;
    config.colours = graphics ? 16 : 8;
    config.bits_per_pixel = graphics ? 4 : 3;
    config.pages = 1;
    config.mode = screen.mode;
    for (int i = 0; i < 3; ++i) config.hardware[i] = static_cast<int16_t>(segments[i]);
}

void set_viewport(machine& m, int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
    emulated_screen& screen = m.screen;
    const int16_t ax = clamp_to(x1, screen_width_px);
    const int16_t bx = clamp_to(x2, screen_width_px);
    const int16_t ay = clamp_to(y1, screen_height_px);
    const int16_t by = clamp_to(y2, screen_height_px);
    screen.viewport = {std::min(ax, bx), std::min(ay, by), std::max(ax, bx), std::max(ay, by)};
}

void set_text_position(machine& m, int16_t row, int16_t column) {
    emulated_screen& screen = m.screen;
    screen.text_row = row;
    screen.text_column = column;
}

void move_graphics_position(machine& m, int16_t x, int16_t y) {
    emulated_screen& screen = m.screen;
    screen.graphics_x = x;
    screen.graphics_y = y;
}

std::array<rgb8, colour_count> palette_rgb8(const machine& m) {
    const emulated_screen& screen = m.screen;
    std::array<rgb8, colour_count> out{};
    for (std::size_t i = 0; i < out.size(); ++i) {
        const palette_entry& e = screen.palette[i];
        out[i] = {static_cast<uint8_t>(e.red * 17), static_cast<uint8_t>(e.green * 17),
                  static_cast<uint8_t>(e.blue * 17)};
    }
    return out;
}

}  // namespace selk
