// Draws a page in this process and keeps a copy of the emulated screen as it is at the page's
// key wait, as a front end would show it.
#pragma once

#include <array>

#include "picture/page_record.h"
#include "platform/screen.h"

namespace selk::test {

struct captured_screen {
    std::array<plane_bits, plane_count> planes{};
    int key_waits = 0;  // 1 when the page reached its key wait, 0 when it could not be drawn

    uint8_t colour(int x, int y) const;
};

// Draws the page of the record on the tests' machine (test::vm(), the month its calendar_year and
// calendar_month), copies the screen at its key wait and finishes the page (back to text mode);
// status (when given) gets the drawing's result.
captured_screen capture_page(page_record& page, int* status = nullptr);

// The same for a fresh record, the machine's month set first. Delta T is the page's own unless
// the long-term model of the months the options name is asked for.
captured_screen capture_page(int16_t year, int16_t month, int* status = nullptr,
                             delta_t_model model = delta_t_model::own);

// The page --month draws of a real month: the long-term Delta T, the days in the reform's
// calendar.
captured_screen capture_named_month(int16_t year, int16_t month,
                                    calendar_reform reform = calendar_reform::year_1582);

}  // namespace selk::test
