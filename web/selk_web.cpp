// The web page's entry: the functions its script calls. web_address.h reads its address,
// web_keys.h its keys, web_picture.h draws the pictures.

#include <emscripten/emscripten.h>

#include <cstdint>
#include <optional>
#include <string>

#include "web_address.h"
#include "web_keys.h"
#include "web_picture.h"

namespace {

// The request shown last and where Home leads: the month the page was opened on.
selk::web_request shown;
std::string message, text, place;
int32_t numbers[8];

const char* kept(std::string value) {
    text = std::move(value);
    return text.c_str();
}

}  // namespace

extern "C" {

// Draws what the address names (location.search and location.hash), each Moon at the address's
// hour in the browser's zone, named `zone`. A value the command line would refuse is the message
// (selk_message), and this month (this_year, this_month) is drawn meanwhile, or, with keep,
// nothing is drawn (and 2 returned). Returns web_status: 0 shown, 1 out of memory.
EMSCRIPTEN_KEEPALIVE int selk_open(const char* search, const char* hash, const char* zone, int this_year,
                                   int this_month, int keep) {
    const selk::web_address address = selk::read_web_address(search, hash);
    message = address.error;
    if (!message.empty() && keep) return selk::web_bad_request;
    selk::web_request request{address.month ? address.month->year : this_year,
                              address.month ? address.month->month : this_month,
                              address.months,
                              address.south,
                              address.at_minutes,
                              zone,
                              shown.home,
                              address.reform,
                              address.place};
    if (!request.home)
        request.home = selk::calendar_month_name{static_cast<int16_t>(request.year),
                                                 static_cast<int16_t>(request.month)};
    const int status = selk::render_web_picture(request);
    if (status != selk::web_bad_request) {
        shown = request;
        place = address.place_text;
    }
    return status;
}

// The message of the last selk_open: the value refused and why, or empty.
EMSCRIPTEN_KEEPALIVE const char* selk_message() { return message.c_str(); }

// A key (KeyboardEvent.key) on the picture shown: web_status, 4 for a key that does not step.
EMSCRIPTEN_KEEPALIVE int selk_key(const char* key) { return selk::step_web_picture(selk::key_code_of(key)); }

// What is shown: its first month's year and month, its months, south (0 or 1), the hour in
// minutes (-1: the page's own), and the picture's width, height and RGBA pixels (row by row).
EMSCRIPTEN_KEEPALIVE const int32_t* selk_state() {
    const selk::web_picture& p = selk::last_web_picture();
    const int32_t state[8]{
        p.first.year,     p.first.month,
        shown.months,     shown.south ? 1 : 0,
        shown.at_minutes, p.width_px,
        p.height_px,      static_cast<int32_t>(reinterpret_cast<uintptr_t>(p.rgba.data()))};
    std::copy(std::begin(state), std::end(state), numbers);
    return numbers;
}

// The calendar of what is shown as the address names it ("julian"), or empty for the default
// (the table's names are literals, each ending in a zero).
EMSCRIPTEN_KEEPALIVE const char* selk_reform() {
    return shown.reform == selk::default_reform ? "" : selk::reform_of(shown.reform).name.data();
}

// The place of what is shown as the address writes it ("35.68N,139.69E"), or empty for none.
EMSCRIPTEN_KEEPALIVE const char* selk_place() { return place.c_str(); }

// The window's title for the picture shown, and its PNG file's (as selk --output names it).
EMSCRIPTEN_KEEPALIVE const char* selk_title(int for_png) {
    const selk::web_picture& p = selk::last_web_picture();
    return (for_png ? p.png_title : p.window_title).c_str();
}

// The box of the day's cell on the picture (x, y, width, height in its pixels), or null.
EMSCRIPTEN_KEEPALIVE const int32_t* selk_day_cell(int year, int month, int day) {
    const std::optional<selk::picture_box> box = selk::day_cell_on_last_picture(year, month, day);
    if (!box) return nullptr;
    numbers[0] = box->x;
    numbers[1] = box->y;
    numbers[2] = box->width;
    numbers[3] = box->height;
    return numbers;
}

// The phases of the months shown, as selk --phases prints them, and as selk --ics writes them
// with `zone` named in the descriptions.
EMSCRIPTEN_KEEPALIVE const char* selk_phases() { return kept(selk::last_picture_phase_lines()); }
EMSCRIPTEN_KEEPALIVE const char* selk_icalendar(const char* zone) {
    return kept(selk::last_picture_icalendar(zone));
}

// Moonrise and moonset at the place of what is shown, as selk --rise-set prints them; empty
// without a place.
EMSCRIPTEN_KEEPALIVE const char* selk_rise_set() { return kept(selk::last_picture_rise_set_lines()); }

// The PNG file of the last picture, the bytes selk --output writes for the same request: returns
// its size (0 when it could not be made); selk_png_data() gives its bytes.
EMSCRIPTEN_KEEPALIVE int selk_png() { return static_cast<int>(selk::last_web_png().size()); }
EMSCRIPTEN_KEEPALIVE const uint8_t* selk_png_data() { return selk::last_web_png().data(); }

// The last picture's hash as 16 hexadecimal digits, for the comparison with the program's.
EMSCRIPTEN_KEEPALIVE const char* selk_hash() {
    static char digits[17];
    uint64_t hash = selk::last_web_picture_hash();
    for (int i = 15; i >= 0; --i, hash >>= 4) digits[i] = "0123456789abcdef"[hash & 15u];
    return digits;
}

}  // extern "C"
