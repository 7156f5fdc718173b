// The web page's entry: the functions its script calls (web_picture.h draws the pictures).

#include <emscripten/emscripten.h>

#include <cstdint>
#include <optional>

#include "calendar/month_step.h"
#include "run/page_run.h"
#include "web_picture.h"

extern "C" {

// Draws `months` pages from year-month (1-9999, 1-12), the southern view when south is not 0,
// each Moon at at_minutes past local midnight in the browser's zone (named `zone` in the titles),
// or at the page's own hour when it is -1. Returns 0 shown, 1 out of memory, 2 a bad request.
EMSCRIPTEN_KEEPALIVE int selk_render(int year, int month, int months, int south, int at_minutes,
                                     const char* zone) {
    return selk::render_web_picture(
        {year, month, months, south != 0, at_minutes, zone != nullptr ? zone : ""});
}

// The last picture: its size, its RGBA pixels (row by row), and the window's title for it.
EMSCRIPTEN_KEEPALIVE int selk_width() { return selk::last_web_picture().width_px; }
EMSCRIPTEN_KEEPALIVE int selk_height() { return selk::last_web_picture().height_px; }
EMSCRIPTEN_KEEPALIVE const uint8_t* selk_pixels() { return selk::last_web_picture().rgba.data(); }
EMSCRIPTEN_KEEPALIVE const char* selk_title() { return selk::last_web_picture().window_title.c_str(); }

// The last picture halved (for a window too small for it even at scale 1): 0 when memory for it
// could not be had, else 1, and then its size and RGBA pixels.
EMSCRIPTEN_KEEPALIVE int selk_halve() { return selk::halve_last_web_picture() ? 1 : 0; }
EMSCRIPTEN_KEEPALIVE int selk_halved_width() { return selk::last_web_picture().halved_width_px; }
EMSCRIPTEN_KEEPALIVE int selk_halved_height() { return selk::last_web_picture().halved_height_px; }
EMSCRIPTEN_KEEPALIVE const uint8_t* selk_halved_pixels() {
    return selk::last_web_picture().halved_rgba.data();
}

// The PNG file of the last picture, the bytes selk --output writes for the same request: returns
// its size (0 when it could not be made); selk_png_data() gives its bytes.
EMSCRIPTEN_KEEPALIVE int selk_png() { return static_cast<int>(selk::last_web_png().size()); }
EMSCRIPTEN_KEEPALIVE const uint8_t* selk_png_data() { return selk::last_web_png().data(); }

// The last picture's hash as 16 hexadecimal digits, for the comparison with the program's.
EMSCRIPTEN_KEEPALIVE const char* selk_hash() {
    static char text[17];
    uint64_t hash = selk::last_web_picture_hash();
    for (int i = 15; i >= 0; --i, hash >>= 4) text[i] = "0123456789abcdef"[hash & 15u];
    return text;
}

// The month a browsing key leads to from year-month on a picture of `months` pages, as year *
// 100 + month; `first` (year * 100 + month) is where Home and t go. -1 for a key that does not
// step, and for a step that cannot move (past December 9999 or before January of the year 1).
EMSCRIPTEN_KEEPALIVE int selk_step(int year, int month, int months, int key, int first) {
    const std::optional<selk::browse_step> step = selk::step_for_key(key, months);
    if (!step) return -1;
    if (step->to_first) return first;
    const std::optional<selk::calendar_month_name> to =
        selk::step_months({static_cast<int16_t>(year), static_cast<int16_t>(month)}, step->months);
    return to ? to->year * 100 + to->month : -1;
}

}  // extern "C"
