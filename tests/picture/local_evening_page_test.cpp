// The page drawn for a local evening hour of a fixed TZ zone: each day's Moon is the one of the
// instant the zone's clock shows that hour on that day.

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include "calendar/day_number.h"
#include "calendar/local_evening.h"
#include "ephemeris/phase_shape.h"
#include "picture/calendar_page.h"
#include "picture/day_cell.h"
#include "picture/page_record.h"
#include "platform/screen.h"
#include "support/screen_capture.h"
#include "support/test_machine.h"
#include "support/zone_fixture.h"

namespace selk {
namespace {

using test::captured_screen;

class LocalEveningPage : public test::zone_test {
protected:
    static captured_screen capture(int16_t year, int16_t month, std::optional<clock_time> at) {
        page_record page{};
        test::vm().calendar_year = year;
        test::vm().calendar_month = month;
        page.local_evening = at;
        int status = -1;
        captured_screen screen_at_wait = test::capture_page(page, &status);
        EXPECT_EQ(status, 0);
        return screen_at_wait;
    }

private:
    std::optional<std::string> saved_;
};

// The first pixel where the screens differ from row `from_y` down, or "".
std::string first_difference(const captured_screen& expected, const captured_screen& actual, int from_y) {
    for (int y = from_y; y < screen_height_px; ++y)
        for (int x = 0; x < screen_width_px; ++x)
            if (expected.colour(x, y) != actual.colour(x, y))
                return "pixel " + std::to_string(x) + "," + std::to_string(y) + ": expected " +
                       std::to_string(expected.colour(x, y)) + ", actual " +
                       std::to_string(actual.colour(x, y));
    return "";
}

// The cells of the month drawn straight from the phase at the given UT instant of each day, on a
// screen of their own.
captured_screen cells_at(int16_t year, int16_t month, ut_time_of_day (*instant)(int day, const void*),
                         const void* context) {
    page_record page{};
    EXPECT_TRUE(prepare_page(test::vm(), page));
    int16_t column = first_weekday(year, month);
    int16_t row = 0;
    for (int16_t day = 1; day <= month_length(year, month); ++day) {
        const ut_time_of_day ut = instant(day, context);
        phase_shape shape{};
        compute_phase_shape(year, month, day, ut.hour, ut.minute, ut.second, shape);
        draw_day_cell(test::vm(), page, cell_x(column), cell_y(page, row), day, shape);
        if (++column == 7) {
            column = 0;
            ++row;
        }
    }
    captured_screen cells;
    cells.planes = test::vm().screen.planes;
    return cells;
}

struct page_case {
    const char* zone;
    int16_t year, month;
    clock_time at;
    ut_time_of_day ut;  // from 0h UT of each day's date
    int change_day;     // 0, or the first day with the other instant
    ut_time_of_day ut_from_change;
    bool same_as_ordinary;
    const char* why;
};

// clang-format off
const page_case page_cases[] = {
    {"Asia/Tokyo",       1993,  5, {20,  0}, {11,  0, 0},  0, {},          true,  "the page's own hour"},
    {"UTC",              2000,  0, {11,  0}, {11,  0, 0},  0, {},          true,  "the page's own hour"},
    {"UTC",              2015,  2, {11,  0}, {11,  0, 0},  0, {},          true,  "the page's own hour"},
    {"America/New_York", 2024,  1, {20,  0}, {25,  0, 0},  0, {},          false, "hour 25 of each date"},
    {"America/New_York", 2024,  7, {20,  0}, {24,  0, 0},  0, {},          false, "summer time: hour 24"},
    {"Asia/Kolkata",     2024,  6, {20,  0}, {14, 30, 0},  0, {},          false, "a half-hour zone"},
    {"Europe/Berlin",    2024,  3, {20,  0}, {19,  0, 0}, 31, {18,  0, 0}, false, "summer time on the 31st"},
    {"Europe/Berlin",    2024,  3, { 2, 30}, { 1, 30, 0},  0, {},          false, "the 31st skips 02:30"},
    {"Europe/Berlin",    2024, 10, { 2, 30}, { 0, 30, 0}, 28, { 1, 30, 0}, false, "the 27th repeats 02:30"},
    // Month 15 of 2000 runs on from 3 March 2001; its 23rd is Sunday 25 March, Berlin's change.
    {"Europe/Berlin",    2000, 15, {20,  0}, {19,  0, 0}, 23, {18,  0, 0}, false, "a month past December"},
};
// clang-format on

TEST_F(LocalEveningPage, EachDayIsDrawnForItsLocalHour) {
    for (const page_case& c : page_cases) {
        SCOPED_TRACE(std::string(c.zone) + " " + std::to_string(c.year) + "/" + std::to_string(c.month) +
                     " at " + std::to_string(c.at.hour) + ":" + std::to_string(c.at.minute) + " (" + c.why +
                     ")");
        use_zone(c.zone);
        const captured_screen page = capture(c.year, c.month, c.at);
        EXPECT_EQ(page.key_waits, 1);

        if (c.same_as_ordinary) {
            EXPECT_EQ(first_difference(capture(c.year, c.month, std::nullopt), page, 0), "");
        }

        const auto instant = [](int day, const void* context) {
            const auto& row = *static_cast<const page_case*>(context);
            return row.change_day != 0 && day >= row.change_day ? row.ut_from_change : row.ut;
        };
        // Below the heading and the weekday row the page holds exactly these cells.
        EXPECT_EQ(first_difference(cells_at(c.year, c.month, instant, &c), page, 32), "");
    }
}

}  // namespace
}  // namespace selk
