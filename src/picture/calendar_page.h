// The calendar page: the graphics screen, the heading, the weekday row and one cell a day.
#pragma once

#include <cstdint>

#include "calendar/local_evening.h"
#include "picture/page_record.h"

namespace selk {

struct machine;

// The evening hour every day's Moon is drawn for: at the zone offset, or with a place or --at in
// the local time of the TZ zone.
inline constexpr clock_time page_evening{20, 0};

inline constexpr int page_status_drawn = 0;
inline constexpr int page_status_no_memory = 1;

// The page is drawn in two halves with its key wait between them, and the caller owns the wait:
//
//   if (draw_calendar_page(m, page) == page_status_drawn) {
//       ... show the screen, wait for a key ...
//       finish_calendar_page(m, page);   // not after a break: the screen stays as it is
//   }
//
// draw_calendar_page draws the page of m.calendar_year / m.calendar_month up to its key
// wait: prepare_page, the heading, the weekday row and the cells. Each day's Moon is drawn for
// 20:00 at the zone offset, or with page.local_evening for that local time in the TZ zone on the
// day; page.southern_sky turns every Moon half a turn, page.place every Moon as that place's sky
// shows it at the instant (grey below the horizon). Returns page_status_drawn with the page on
// the screen, or page_status_no_memory when a work area could not be had (the text screen is
// back and the message shown; there is nothing to wait for).
int draw_calendar_page(machine& m, page_record& page);

// What follows the key wait: the return to text mode (leave_graphics).
void finish_calendar_page(machine& m, page_record& page);

// Everything a page does before its first text: display mode 101 with the row gap and the fill
// count, the viewport the whole screen, the three work areas, the digit glyphs, the radius table
// and the zone offset. A record that already holds its work areas from an earlier page keeps
// them, cleared as new ones would be. Returns false when a work area could not be had, after
// returning to text mode and printing the memory shortage message.
bool prepare_page(machine& m, page_record& page);

// Display mode 101, then the cell row gap 4 and the plane fill count 3.
void enter_graphics(machine& m, page_record& page);

// Back to the start-up text mode, then ESC "[>1l" to show the function-key line again.
void leave_graphics(machine& m);

// Entry i = sqrt((56 - i - 1) * i): the half-chord of a circle of diameter 55 on row i.
void build_radius_table(page_record& page);

// Top-left pixel of the cell in grid column 0-6 and grid row 0-5.
int16_t cell_x(int16_t column);
int16_t cell_y(const page_record& page, int16_t row);

}  // namespace selk
