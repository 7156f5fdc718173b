/*
 * Turns the terminal's reported size and the screen's size into a place on the character grid, and
 * wraps escape sequences for tmux. Both choosers pass the report through sane_size, work out a
 * size in cells with integer arithmetic and let centred place it. The pixel chooser gives up
 * without a usable pixel size, while the symbol chooser falls back on an assumed cell shape and
 * always yields an area. Nothing is kept between calls.
 */
#include "backends/terminal/terminal_layout.h"

#include <algorithm>

namespace selk::terminal {
namespace {

// a / b rounded up, for positive b.
constexpr int divide_up(int a, int b) { return (a + b - 1) / b; }

// The area of columns x rows centred in the terminal's grid of usable_rows rows.
cell_area centred(terminal_size terminal, int usable_rows, int columns, int rows) {
    // Halves round down, so an odd spare cell ends up on the right or at the bottom: 77 columns in
    // 80 start at column 1 and leave 2 after them.
    return {(terminal.columns - columns) / 2, (usable_rows - rows) / 2, columns, rows};
}

}  // namespace

terminal_size sane_size(terminal_size terminal) {
    return {std::clamp(terminal.columns, 0, largest_columns), std::clamp(terminal.rows, 0, largest_rows),
            std::clamp(terminal.width_px, 0, largest_side_px),
            std::clamp(terminal.height_px, 0, largest_side_px)};
}

std::optional<pixel_layout> choose_pixel_layout(terminal_size reported, int screen_width_px,
                                                int screen_height_px, int max_image_width_px,
                                                int max_image_height_px) {
    const terminal_size terminal = sane_size(reported);
    if (terminal.columns <= 0 || terminal.rows <= 1 || terminal.width_px <= 0 || terminal.height_px <= 0 ||
        screen_width_px <= 0 || screen_height_px <= 0) {
        return std::nullopt;
    }
    const int cell_width = terminal.width_px / terminal.columns;
    const int cell_height = terminal.height_px / terminal.rows;
    // A report of fewer pixels than cells rounds the cell to 0, which divide_up would then divide
    // by.
    if (cell_width <= 0 || cell_height <= 0) {
        return std::nullopt;
    }
    const int usable_rows = terminal.rows - 1;
    const auto fits = [&](int scale) {
        // Multiplied as long long, and the side limits are tested before the casts to int further
        // down, so a large scale can't overflow there.
        const long long width = static_cast<long long>(screen_width_px) * scale;
        const long long height = static_cast<long long>(screen_height_px) * scale;
        return width <= largest_image_side_px && height <= largest_image_side_px &&
               width * height <= largest_image_pixels &&
               (max_image_width_px <= 0 || width <= max_image_width_px) &&
               (max_image_height_px <= 0 || height <= max_image_height_px) &&
               divide_up(static_cast<int>(width), cell_width) <= terminal.columns &&
               divide_up(static_cast<int>(height), cell_height) <= usable_rows;
    };
    if (!fits(1)) {
        return std::nullopt;
    }
    // Both sides grow with the scale, so the first scale that fails ends the search, and the side
    // limit guarantees that one does. A 320 x 200 screen on 100 x 41 cells of 10 x 20 pixels stops
    // at 3: 960 pixels take 96 columns, while 1280 would take 128.
    int scale = 1;
    while (fits(scale + 1)) {
        ++scale;
    }
    const int columns = divide_up(screen_width_px * scale, cell_width);
    const int rows = divide_up(screen_height_px * scale, cell_height);
    return pixel_layout{scale,
                        cell_width,
                        cell_height,
                        columns * cell_width,
                        rows * cell_height,
                        centred(terminal, usable_rows, columns, rows)};
}

cell_area choose_symbol_area(terminal_size reported, int screen_width_px, int screen_height_px) {
    const terminal_size terminal = sane_size(reported);
    const int grid_columns = std::max(1, terminal.columns);
    const int grid_rows = std::max(1, terminal.rows);
    // The cell's shape as a width : height ratio; a typical terminal font is twice as high.
    int cell_width = 1;
    int cell_height = 2;
    // At least one pixel per cell each way keeps both cell sides above 0, as they become divisors
    // below; the screen's sides must be positive for the same reason.
    if (terminal.width_px > 0 && terminal.height_px > 0 && terminal.columns > 0 && terminal.rows > 0 &&
        terminal.width_px >= terminal.columns && terminal.height_px >= terminal.rows) {
        cell_width = terminal.width_px / terminal.columns;
        cell_height = terminal.height_px / terminal.rows;
    }
    // Rows for the full width, keeping screen_width : screen_height in pixels (rounded).
    const long long wide = static_cast<long long>(grid_columns) * cell_width * screen_height_px;
    const long long per_row = static_cast<long long>(screen_width_px) * cell_height;
    int columns = grid_columns;
    // Adding half the divisor rounds to the nearest row. For 320 x 200 on 80 x 24 cells of 1:2
    // this gives 25 rows, too many, so the height is fixed at 24 and the width becomes 77 columns.
    int rows = static_cast<int>((2 * wide + per_row) / (2 * per_row));
    if (rows > grid_rows) {
        rows = grid_rows;
        const long long tall = static_cast<long long>(grid_rows) * cell_height * screen_width_px;
        const long long per_column = static_cast<long long>(screen_height_px) * cell_width;
        columns = std::min(grid_columns, static_cast<int>((2 * tall + per_column) / (2 * per_column)));
    }
    columns = std::max(1, columns);
    rows = std::max(1, rows);
    return centred({grid_columns, grid_rows, 0, 0}, grid_rows, columns, rows);
}

std::string wrap_for_tmux(std::string_view sequence) {
    constexpr std::string_view begin = "\033Ptmux;";
    constexpr std::string_view end = "\033\\";
    // Nothing to send stays nothing, rather than an empty passthrough.
    if (sequence.empty()) return {};
    std::string wrapped;
    wrapped.reserve(sequence.size() + 16 + begin.size() + end.size());
    wrapped += begin;
    for (const char c : sequence) {
        if (c == '\033') wrapped += '\033';
        wrapped += c;
    }
    wrapped += end;
    return wrapped;
}

}  // namespace selk::terminal
