// The screen as terminal output: what the terminal can show (kitty graphics, sixel, iTerm2's
// images, or only Unicode symbols), found from the environment, the terminal's answers and
// tmux, and the pieces of output that draw a frame.
//
// Pixels are exact: the frame enlarged by a whole number, each screen pixel a square of its
// colour. The program writes kitty's and sixel's images itself; chafa draws iTerm2's images and
// the symbols, over which the frame's text is written as real characters.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "backends/terminal/terminal_layout.h"
#include "backends/terminal/terminal_session.h"
#include "frame/display.h"

namespace selk::terminal {

enum class graphics_kind { symbols, sixel, kitty, iterm2 };

struct terminal_graphics;

struct graphics_deleter {
    void operator()(terminal_graphics* graphics) const;
};
using graphics_handle = std::unique_ptr<terminal_graphics, graphics_deleter>;

// Finds what the terminal can show: from the environment, the terminal's answers to the
// questions of terminal_query.h, and inside tmux from tmux (pixel graphics only when tmux lets
// them through; otherwise symbols in the outer terminal's colours). Never null.
graphics_handle detect_graphics(terminal_session& session);

// The pixel graphics the terminal has (symbols when none).
graphics_kind pixel_graphics(const terminal_graphics& graphics);

// Where and how a frame was drawn, so that the next one of the same shape replaces it in place.
struct drawn_picture {
    graphics_kind kind = graphics_kind::symbols;
    cell_area area{};
    int scale = 0;
    bool drawn = false;
};

// The output that draws the frame to fit the terminal: with pixels at the largest whole scale
// that fits (the frame halved when even scale 1 does not), else in symbols with the text as
// characters. previous is what the last call drew; it becomes what this one draws. Throws
// std::bad_alloc when memory is short.
std::vector<output_piece> draw_frame(const terminal_graphics& graphics, const selk_frame& frame,
                                     terminal_size terminal, drawn_picture& previous);

// The bytes that remove the drawn images before the screen is given back (kitty keeps them
// apart from the text, and waits for the rest of an image cut short); empty when there is
// nothing to remove.
std::string erase_images(const terminal_graphics& graphics, bool transfer_cut);

}  // namespace selk::terminal
