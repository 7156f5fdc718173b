// The pictures of the web page: each request draws its pages through the program's own picture
// loop (page_loop.h); the picture stays at its key wait until the next request ends it. The last
// picture is kept for the canvas and for its PNG. Nothing here needs the browser, so the same
// code also runs natively, for the comparison of every month of the web build with the program's.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "frame/display.h"

namespace selk {

// The status a request ends with, as the page's script reads it.
enum web_status : int {
    web_shown = 0,
    web_no_memory = 1,  // a work area, the picture or its pixels could not be had
    web_bad_request = 2,
};

struct web_request {
    int year = 0;    // 1-9999
    int month = 0;   // 1-12
    int months = 1;  // pages on the picture, 1-12
    bool south = false;
    int at_minutes = -1;  // the Moon at this many minutes past local midnight; -1: the page's hour
    std::string zone;     // the zone's name for the titles
};

struct web_picture {
    std::optional<selk_frame> frame;  // the picture at its key wait, valid until the next request
    std::vector<uint8_t> rgba;        // the picture's pixels, row by row, 4 bytes each
    int width_px = 0;
    int height_px = 0;
    std::string window_title;          // "selk — May 1993", as the window's
    std::string png_title;             // "selk 1993-05", as selk --output's
    std::vector<uint8_t> png;          // made when asked for
    std::vector<uint8_t> halved_rgba;  // the picture halved, made when asked for
    int halved_width_px = 0;
    int halved_height_px = 0;
};

// Draws the request into the last picture; a shortage of memory is web_no_memory, never an abort.
int render_web_picture(const web_request& request);

const web_picture& last_web_picture();

// The last picture's PNG file, byte for byte the one selk --output writes for the same request;
// empty when it could not be made.
const std::vector<uint8_t>& last_web_png();

// Makes the last picture's pixels at half its size, for a window too small for it even at scale
// 1, halved as the program's window halves it (frame_halving.h); false when memory for it cannot
// be had.
bool halve_last_web_picture();

// FNV-1a (64 bits) of the last picture's colour numbers and palette.
uint64_t last_web_picture_hash();

}  // namespace selk
