// The pictures of the web page: each request draws its pages through the program's own picture
// loop (page_loop.h), and a browsing key steps through its after_wait as in every front end; the
// picture stays at its key wait until the next request or key ends it. The last picture is kept
// for the canvas, its PNG and its phase list. Nothing here needs the browser, so the same code
// also runs natively, for the comparison of every month of the web build with the program's.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "calendar/month_step.h"
#include "cli/options.h"
#include "frame/display.h"

namespace selk {

// The status a request ends with, as the page's script reads it.
enum web_status : int {
    web_shown = 0,
    web_no_memory = 1,  // a work area, the picture or its pixels could not be had
    web_bad_request = 2,
    web_unchanged = 3,   // a step that cannot move (past December 9999 or before the year 1)
    web_not_a_step = 4,  // a key that does not step: the page ignores it
};

struct web_request {
    int year = 0;    // 1-9999
    int month = 0;   // 1-12
    int months = 1;  // pages on the picture, 1-12
    bool south = false;
    int at_minutes = -1;  // the Moon at this many minutes past local midnight; -1: the page's hour
    std::string zone;     // the zone's name for the titles
    // Where Home and t lead; nothing: the month shown.
    std::optional<calendar_month_name> home;
    calendar_reform reform = default_reform;  // the calendar of the pages (--reform)
    // Every Moon turned as this place's sky shows it (--place), at the hour's or 20:00 on the zone's
    // clock.
    std::optional<geographic_place> place{};
};

// The picture's pixels, 4 bytes each: room for the largest picture yet, kept from one picture to
// the next and never zero-filled, as every byte of a picture is written.
struct web_pixels {
    std::unique_ptr<uint8_t[]> bytes;
    std::size_t room = 0;
    uint8_t* data() const { return bytes.get(); }
};

struct web_picture {
    std::optional<selk_frame> frame;  // the picture at its key wait, valid until the next request
    calendar_month_name first;        // the month of its first page
    int months = 1;
    calendar_reform reform = default_reform;
    std::optional<geographic_place> place;
    web_pixels rgba;  // the picture's pixels, row by row
    int width_px = 0;
    int height_px = 0;
    std::string window_title;  // "selk — May 1993", as the window's
    std::string png_title;     // "selk 1993-05", as selk --output's
    std::vector<uint8_t> png;  // made when asked for
};

// Draws the request into the last picture; a shortage of memory is web_no_memory, never an abort.
int render_web_picture(const web_request& request);

// A browsing key on the last picture (a key code of display.h), through the loop's after_wait:
// web_shown with the next picture drawn, web_unchanged, web_not_a_step, or web_no_memory.
int step_web_picture(int key);

const web_picture& last_web_picture();

// The last picture's PNG file, byte for byte the one selk --output writes for the same request;
// empty when it could not be made.
const std::vector<uint8_t>& last_web_png();

// The box of a day's cell (its digits and its Moon) on the last picture, in its pixels, or
// nothing when no page of it shows that day. The date is a Gregorian one, as the browser's clock
// gives it; the pages show it in their own calendar.
struct picture_box {
    int x = 0, y = 0, width = 0, height = 0;
};
std::optional<picture_box> day_cell_on_last_picture(int year, int month, int day);

// The phases of the last picture's months (in its calendar), as selk --phases prints them and as
// selk --ics writes them, in the zone the page's Moons are seen from (`zone` names it).
std::string last_picture_phase_lines();
std::string last_picture_icalendar(const std::string& zone);

// Moonrise and moonset at the last picture's place for every day of its months, as selk
// --rise-set prints them in the zone; empty without a place.
std::string last_picture_rise_set_lines();

// FNV-1a (64 bits) of the last picture's colour numbers and palette.
uint64_t last_web_picture_hash();

}  // namespace selk
