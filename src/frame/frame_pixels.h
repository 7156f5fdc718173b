// What every display back end does with a frame: check it, read its colour numbers, turn it into
// the pixels a library wants (at a whole-number scale), and hand back a reason for a failure.
// Linked into the program, each display module and the tests; it needs nothing but display.h.
//
// The planes' bit layout is read here and nowhere else: everything that wants a pixel's colour
// number (the PNG encoder, the terminal's images, the window, the tests) asks these functions.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "frame/display.h"

namespace selk {

// nullptr when the frame can be shown; otherwise what is wrong with it.
const char* frame_problem(const selk_frame& frame);

// The colour number (0-15) of one pixel.
uint8_t frame_colour(const selk_frame& frame, int x, int y);

// The colour numbers of row y, one byte a pixel, frame.width_px bytes.
void frame_row_colours(const selk_frame& frame, int y, uint8_t* colours);

// The most frame_row_packed writes past a row's (width_px + 1) / 2 bytes.
inline constexpr std::size_t packed_row_slack = 3;

// Row y as 4-bit pixels (a PNG's and a kitty image's form): two a byte, the left in the high
// nibble, a last lone pixel followed by a zero nibble, (width_px + 1) / 2 bytes. Bits past the
// width are left out; up to packed_row_slack bytes past the row are written over. The fastest of
// these readers: whole runs of blank plane bytes, and of white or light grey on black, take a
// fraction of the others' time.
void frame_row_packed(const selk_frame& frame, int y, uint8_t* out);

enum class pixel_format {
    rgb8,      // 3 bytes: red, green, blue
    rgba8,     // 4 bytes: red, green, blue, 255
    xrgb8888,  // one native 32-bit word 0x00RRGGBB
};

inline constexpr std::size_t bytes_per_pixel(pixel_format format) {
    return format == pixel_format::rgb8 ? 3 : 4;
}

// Writes the frame enlarged by scale (each screen pixel a scale x scale square) into out, rows of
// row_bytes bytes (at least width_px * scale * bytes_per_pixel), height_px * scale rows. False
// only when the memory for one row of colour numbers cannot be had.
bool frame_to_pixels(const selk_frame& frame, int scale, pixel_format format, std::size_t row_bytes,
                     uint8_t* out);
// The same with a row of width_px bytes given for the colour numbers: it allocates nothing, so a
// caller that holds its memory already cannot fail here.
void frame_to_pixels(const selk_frame& frame, int scale, pixel_format format, std::size_t row_bytes,
                     uint8_t* out, uint8_t* colours);

// Copies text into a back end's error buffer, cut to fit and always NUL-ended.
void set_error_text(char* error, std::size_t error_size, std::string_view text);

}  // namespace selk
