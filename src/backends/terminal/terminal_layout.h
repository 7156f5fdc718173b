// Where the screen goes in a terminal and how large: pure arithmetic over the terminal's size,
// plus the wrapping of graphics sequences for tmux. No chafa, no terminal I/O.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace selk::terminal {

// The terminal's size as TIOCGWINSZ reports it; the pixel sizes are 0 when unknown.
struct terminal_size {
    int columns;
    int rows;
    int width_px;
    int height_px;
};

// A picture placed on the character grid: its top-left cell (0-based) and its size in cells.
struct cell_area {
    int column;
    int row;
    int columns;
    int rows;
};

// The screen drawn with pixels (sixel, kitty, iTerm2). The picture handed to chafa is the
// screen enlarged by scale and padded with black on the right and bottom to whole cells, so
// chafa maps it one to one: canvas_width_px x canvas_height_px = area in cells x cell size.
struct pixel_layout {
    int scale;
    int cell_width_px;
    int cell_height_px;
    int canvas_width_px;
    int canvas_height_px;
    cell_area area;
};

// The largest terminal believed: one that reports more (65535 x 65535) is taken as this large,
// so that no size a terminal reports leads to an absurd allocation.
inline constexpr int largest_columns = 1000;
inline constexpr int largest_rows = 500;
inline constexpr int largest_side_px = 16384;
// The largest picture sent with pixels, a side and in all.
inline constexpr int largest_image_side_px = 8192;
inline constexpr long long largest_image_pixels = 40'000'000;

// The size with each number cut to the bounds above (0, unknown, stays 0).
terminal_size sane_size(terminal_size terminal);

// The whole-number pixel layout for a screen of screen_width_px x screen_height_px in the
// terminal: the largest scale (at least 1) that fits the grid without its last row (kept free
// so the picture never scrolls the screen) and the largest image the terminal takes (0: no
// limit), centred. nullopt when the terminal does not report its pixel size or the screen does
// not fit even at scale 1.
std::optional<pixel_layout> choose_pixel_layout(terminal_size terminal, int screen_width_px,
                                                int screen_height_px, int max_image_width_px = 0,
                                                int max_image_height_px = 0);

// The area for the screen drawn in Unicode symbols: as large as the grid allows with the
// screen's aspect kept, using the cell shape the pixel size gives (or a 1:2 cell when unknown),
// centred. At least one cell each way.
cell_area choose_symbol_area(terminal_size terminal, int screen_width_px, int screen_height_px);

// One complete escape sequence wrapped in tmux's passthrough (ESC P tmux; ... ESC \, every ESC
// inside doubled). Never cut: tmux writes its own output between passthrough pieces, which
// would land inside the sequence.
std::string wrap_for_tmux(std::string_view sequence);

}  // namespace selk::terminal
