// The calendar page: the graphics screen, the heading, the weekday row and one cell a day.
#pragma once

#include <cstdint>

namespace selk {

inline constexpr int page_status_shown = 0;
inline constexpr int page_status_no_memory = 1;

// Shows the page of calendar_year / calendar_month, waits for a key and returns to text mode.
// Returns 0, or 1 when a work area could not be had (the text screen back, the message shown).
int draw_calendar_page();

// Display mode 101, then the cell row gap 4 and the plane fill count 3.
void enter_graphics();

// Back to the start-up text mode, then ESC "[>1l" to show the function-key line again.
void leave_graphics();

// Entry i = sqrt((56 - i - 1) * i): the half-chord of a circle of diameter 55 on row i.
void build_radius_table();

// Top-left pixel of the cell in grid column 0-6 and grid row 0-5.
int16_t cell_x(int16_t column);
int16_t cell_y(int16_t row);

}  // namespace selk
