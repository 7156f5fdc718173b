// The calendar page: the graphics screen, the heading, the weekday row and one cell a day.
#pragma once

#include "picture/page_record.h"

#include <cstdint>

namespace selk {

inline constexpr int page_status_shown = 0;
inline constexpr int page_status_no_memory = 1;

// Shows the page of page.calendar_year / page.calendar_month: prepare_page, the heading, the
// weekday row, the cells, the key wait (its result in page.key_wait) and the return to text mode.
// Each day's Moon is drawn for 20:00 at the zone offset, or with page.local_evening for that local
// time in the TZ zone on the day; page.southern_sky turns every Moon half a turn.
// Returns 0, or 1 when a work area could not be had (the text screen back, the message shown).
// A wait ended by a signal returns at once, the screen left as it is, for the caller to end the
// program as that signal would.
int draw_calendar_page(page_record& page);

// Everything a page does before its first text: display mode 101 with the row gap and the fill
// count, the viewport the whole screen, the three work areas, the digit glyphs, the radius table
// and the zone offset. A record that already holds its work areas from an earlier page keeps
// them, cleared as new ones would be. Returns false when a work area could not be had, after
// returning to text mode and printing the memory shortage message.
bool prepare_page(page_record& page);

// Display mode 101, then the cell row gap 4 and the plane fill count 3.
void enter_graphics(page_record& page);

// Back to the start-up text mode, then ESC "[>1l" to show the function-key line again.
void leave_graphics();

// Entry i = sqrt((56 - i - 1) * i): the half-chord of a circle of diameter 55 on row i.
void build_radius_table(page_record& page);

// Top-left pixel of the cell in grid column 0-6 and grid row 0-5.
int16_t cell_x(int16_t column);
int16_t cell_y(const page_record& page, int16_t row);

}  // namespace selk
