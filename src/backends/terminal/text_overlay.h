// The frame's text written as characters over its symbols: in symbols the page's heading,
// weekday row and day numbers would be mush that can read as other digits, so the terminal
// writes the frame's text runs in its own font at their places in the grid. Nothing here reads
// a terminal.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "backends/terminal/terminal_layout.h"
#include "frame/display.h"

namespace selk::terminal {

// A text run of the frame with the background around it.
struct text_run {
    int x_px;
    int y_px;
    int width_px;
    int height_px;
    uint8_t colour;     // the glyphs' colour number
    std::string utf8;   // the characters
    int utf8_columns;   // the cells they take in a terminal (a kanji two)
    std::string ascii;  // the same for a terminal without UTF-8
    // Background around the run, in pixels (up to 8): cells that lie wholly in it are cleared
    // too, so that no smear of the glyphs' symbols is left beside the characters.
    int margin_left_px = 0;
    int margin_right_px = 0;
    int margin_top_px = 0;
    int margin_bottom_px = 0;
};

// The frame's text runs with their margins measured in its image of colour numbers (one byte a
// pixel, rows top first, background colour 0). Runs not wholly on the image are left out.
std::vector<text_run> runs_of_frame(const selk_frame& frame, std::span<const uint8_t> colours);

// A run's characters at a cell of the terminal.
struct placed_text {
    int column;
    int row;
    std::string text;
    uint8_t colour;
};

// What the symbols of the picture get on top: the cells under each run cleared to background,
// then each run's characters. A run whose characters do not fit beside the others is only
// cleared: a missing number is better than a wrong one.
struct text_overlay {
    std::vector<cell_area> cleared;
    std::vector<placed_text> texts;
};

// Places the runs found in a picture of width_px x height_px shown in area of a terminal
// terminal_columns wide, in UTF-8 or ASCII.
text_overlay place_text(const std::vector<text_run>& runs, cell_area area, int width_px, int height_px,
                        int terminal_columns, bool utf8);

}  // namespace selk::terminal
