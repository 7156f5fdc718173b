// The emulated graphics screen: four 640 x 400 bit planes, a 16-entry palette, the display
// mode, the viewport, the text position and colour, and the graphics position.
//
// Plane k holds bit k of every pixel's colour number. A plane is 400 rows of 80 bytes, top row
// first; in each byte the most significant bit is the leftmost of its 8 pixels.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace selk {

inline constexpr int screen_width_px = 640;
inline constexpr int screen_height_px = 400;
inline constexpr int plane_count = 4;
inline constexpr int plane_stride_bytes = screen_width_px / 8;
inline constexpr int plane_size_bytes = plane_stride_bytes * screen_height_px;
inline constexpr int text_columns = 80;
inline constexpr int text_rows = 25;
inline constexpr int colour_count = 16;

inline constexpr int16_t graphics_mode_640x400x16 = 101;
inline constexpr int16_t start_up_text_mode = -1;

// One palette entry as red, green and blue levels 0-15, as the hardware's analog palette holds them.
struct palette_entry {
    uint8_t red;
    uint8_t green;
    uint8_t blue;
};

struct viewport_rect {
    int16_t x1, y1, x2, y2;  // inclusive corners in screen pixels; (x1, y1) is the origin
};

using plane_bits = std::array<uint8_t, plane_size_bytes>;
using screen_plane_set = std::array<plane_bits, plane_count>;

// The start-up text mode has eight colours; the planes' fourth bit does not exist there, so
// entries 8-15 repeat 0-7.
inline constexpr std::array<palette_entry, colour_count> text_palette{{
    {0, 0, 0},
    {0, 0, 15},
    {0, 15, 0},
    {0, 15, 15},
    {15, 0, 0},
    {15, 0, 15},
    {15, 15, 0},
    {15, 15, 15},
    {0, 0, 0},
    {0, 0, 15},
    {0, 15, 0},
    {0, 15, 15},
    {15, 0, 0},
    {15, 0, 15},
    {15, 15, 0},
    {15, 15, 15},
}};

// A word of text drawn on the screen, as it was written: glyphs side by side in one colour with
// no blank between them, wholly on the screen. The planes hold its pixels; this says what they
// read, for a display that writes characters.
struct screen_text {
    int16_t x_px;
    int16_t y_px;
    int16_t width_px;
    int16_t height_px;
    uint8_t colour;
    std::string shift_jis;
};

// The screen. Every member starts at zero, so that a machine in static storage is zero-filled
// storage (the program file holds no 128 KiB of zeros, and the first write to each page of the
// planes finds a fresh zero page); init_machine gives it the start-up values: text mode, blank
// planes, the 8-colour palette, the text position (1, 1) in colour 7.
struct emulated_screen {
    screen_plane_set planes{};
    // Which planes may hold a set bit: none at start and once the graphics mode begins, which
    // need not clear the others again. Whatever may set a bit in a plane marks it.
    std::array<bool, plane_count> plane_dirty{};
    std::array<palette_entry, colour_count> palette{};
    int16_t mode = 0;
    bool graphics_visible = false;
    viewport_rect viewport{0, 0, 0, 0};
    int16_t text_row = 0;     // 1-based
    int16_t text_column = 0;  // 1-based
    uint8_t text_colour = 0;
    // The machine's graphics position: the page moves it before every cell it puts, and no
    // drawing reads it (image puts take their own position). Kept so that the service calls stay
    // the machine's; nothing should start reading it.
    int16_t graphics_x = 0;
    int16_t graphics_y = 0;
    // The words drawn since the last mode change, in the order they were drawn.
    std::vector<screen_text> texts;
};

struct machine;

// Gives a zero-filled screen the start-up text mode's state (its planes, untouched, are blank).
void start_up_screen(emulated_screen& screen);

// The display configuration record: eleven words, as the machine's service fills them. The page
// reads only the first two (width and height); the rest are filled for the record's sake and
// read by nothing.
struct display_config {
    int16_t width_px;
    int16_t height_px;
    int16_t text_columns;
    int16_t text_rows;
    int16_t colours;
    int16_t bits_per_pixel;
    int16_t pages;
    int16_t mode;
    int16_t hardware[3];
};

// 101: graphics on, text layer off; planes and text cleared (the recorded words too), the mode's palette,
// viewport the whole screen, text position (1, 1), text colour 7; writes ESC "[>1h" and ESC "[>3l" to the
// console and returns 25 (text rows). -1: back to the start-up text mode (graphics off, the text
// cleared, the 8-colour palette), the same two sequences, returns 25; the planes are not shown
// there and keep their bits until the graphics mode clears them. Any other mode changes nothing
// and returns 0.
int16_t set_display_mode(machine& m, int16_t mode);

// Fills all eleven words for the current mode.
void get_display_config(const machine& m, display_config& config);

// Sets the clip rectangle and moves the drawing origin to (x1, y1). Corners are clamped to the
// screen and put in order, so the viewport always lies on the screen.
void set_viewport(machine& m, int16_t x1, int16_t y1, int16_t x2, int16_t y2);

// 1-based text cell; its top-left pixel is (8 * (column - 1), 16 * (row - 1)).
void set_text_position(machine& m, int16_t row, int16_t column);

// Sets the current graphics position; nothing else reads it.
void move_graphics_position(machine& m, int16_t x, int16_t y);

// The palette as 8-bit red, green and blue (level * 17), the form a display back end shows.
struct rgb8 {
    uint8_t red;
    uint8_t green;
    uint8_t blue;
};
std::array<rgb8, colour_count> palette_rgb8(const machine& m);

}  // namespace selk
