// The screen as terminal output through chafa: what the terminal can show (sixel, kitty,
// iTerm2 or only Unicode symbols), found from the environment, and the bytes that draw it.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "platform/display/terminal/terminal_layout.h"

namespace selk::terminal {

enum class graphics_kind { symbols, sixel, kitty, iterm2 };

struct terminal_graphics;

struct graphics_deleter {
    void operator()(terminal_graphics* graphics) const;
};
using graphics_handle = std::unique_ptr<terminal_graphics, graphics_deleter>;

// Finds what the terminal can show from the environment. Inside tmux the outer terminal is
// asked of tmux, and its pixel graphics are used only when tmux lets them through
// (allow-passthrough); otherwise tmux's own symbols and colours. Never null.
graphics_handle detect_graphics();

// The pixel graphics the terminal has (symbols when none).
graphics_kind pixel_graphics(const terminal_graphics& graphics);

// The bytes that clear the screen and draw the image (rgb: 3 bytes a pixel, rows top first,
// width_px x height_px) to fit the terminal: with pixels at a whole-number scale when the
// terminal has pixel graphics and tells its pixel size, else in symbols with the aspect kept.
std::string draw_image(const terminal_graphics& graphics, std::span<const uint8_t> rgb, int width_px,
                       int height_px, terminal_size terminal);

// The bytes that remove the drawn images before the screen is given back (kitty keeps them
// apart from the text); empty when there is nothing to remove.
std::string erase_images(const terminal_graphics& graphics);

}  // namespace selk::terminal
