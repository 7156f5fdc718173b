// The two pixel protocols written by the program itself, so that every screen pixel lands as
// an exact square of its colour whatever the cell size: a kitty graphics transmission of a PNG
// file (the program's own, a few tens of KiB for a page where raw RGB would be megabytes) and a
// sixel image of the frame's few colours. No terminal I/O, no chafa.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace selk::terminal {

// The image id and placement id the program's kitty images use; a new transmission with them
// replaces the one shown, in place.
inline constexpr unsigned kitty_image_id = 7341;
inline constexpr unsigned kitty_placement_id = 1;

// A kitty graphics transmission of a PNG file (f=100), shown at the cursor at its own pixel
// size, the cursor left where it is, no reply asked. One complete APC sequence per element, each
// carrying at most 4096 bytes of base64.
std::vector<std::string> kitty_image(std::span<const uint8_t> png);

// The kitty command that removes the program's image.
std::string kitty_delete();

// A sixel image (one DCS sequence) of an image of colour numbers 0-15 (one byte a pixel,
// width_px x height_px) with the colours of palette, square pixels, drawn at the cursor.
// Each colour is given in whole percent, the unit sixel has; the rows of its last band of six
// that lie below the image are left transparent.
std::string sixel_image(std::span<const uint8_t> colours, int width_px, int height_px,
                        const uint8_t (&palette)[16][3]);

// The colour number's scaled image: the frame's colour numbers (one byte a pixel) enlarged so
// that each pixel is a scale x scale square.
void scale_colours(std::span<const uint8_t> colours, int width_px, int height_px, int scale,
                   std::vector<uint8_t>& out);

}  // namespace selk::terminal
