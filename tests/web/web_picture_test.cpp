// The web page's pictures, drawn by its own code built natively: today's cell is found on the
// pages in their own calendar, from the Gregorian date the browser's clock gives; a place stays
// through the steps, with its rise and set lines.
#include "web_picture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "frame/display.h"
#include "picture/calendar_page.h"
#include "platform/screen.h"
#include "process/console_output.h"
#include "run/poster.h"

namespace selk {
namespace {

struct cell_case {
    std::string what;
    calendar_reform reform;
    int year, month, months;  // the picture
    civil_date asked;         // a Gregorian date
    int page, column, row;    // page -1: not shown
};

TEST(WebPicture, FindsADaysCellInThePagesCalendar) {
    console_write_to_standard_error(true);  // the pages' display-mode bytes
    const auto r1582 = calendar_reform::year_1582, julian = calendar_reform::julian;
    page_record drawn;
    drawn.cell_row_gap = 4;  // the grid's rows as the page's graphics mode spaces them
    // clang-format off
    const std::vector<cell_case> cases{
        {"a Thursday of May 1993",               r1582,  1993, 5, 1,  {1993, 5, 6},   0, 4, 1},
        {"the third page of a poster",           r1582,  1993, 5, 3,  {1993, 7, 1},   2, 4, 0},
        {"a date the month does not have",       r1582,  1993, 2, 1,  {1993, 2, 30}, -1, 0, 0},
        {"the last Julian day of 1582",          r1582,  1582, 10, 1, {1582, 10, 14}, 0, 4, 0},
        {"the first Gregorian day",              r1582,  1582, 10, 1, {1582, 10, 15}, 0, 5, 0},
        {"after the dropped days",               r1582,  1582, 10, 1, {1582, 10, 31}, 0, 0, 3},
        {"the Julian September, not October",    r1582,  1582, 10, 1, {1582, 10, 4},  -1, 0, 0},
        {"the Julian leap day of 1900",          julian, 1900, 2, 1,  {1900, 3, 13},  0, 2, 4},
        {"the first of the Julian February",     julian, 1900, 2, 1,  {1900, 2, 13},  0, 2, 0},
        {"the Julian January's last day",        julian, 1900, 2, 1,  {1900, 2, 12}, -1, 0, 0},
        // Today in the Gregorian calendar is still December in the Julian.
        {"a Gregorian day before the Julian month", julian, 2027, 1, 1, {2027, 1, 2}, -1, 0, 0},
        {"the Julian first of January 2027",     julian, 2027, 1, 1,  {2027, 1, 14},  0, 4, 0},
    };
    // clang-format on
    for (const cell_case& c : cases) {
        SCOPED_TRACE(c.what);
        web_request request{c.year, c.month, c.months, false, -1, "", std::nullopt};
        request.reform = c.reform;
        ASSERT_EQ(render_web_picture(request), web_shown);
        const std::optional<picture_box> box = day_cell_on_last_picture(c.asked.year, c.asked.month, c.asked.day);
        ASSERT_EQ(box.has_value(), c.page >= 0);
        if (!box) continue;
        const int page_x = c.page % poster_columns * screen_width_px;
        const int page_y = c.page / poster_columns * screen_height_px;
        EXPECT_EQ(box->x, page_x + cell_x(static_cast<int16_t>(c.column)));
        EXPECT_EQ(box->y, page_y + cell_y(drawn, static_cast<int16_t>(c.row)));
        EXPECT_EQ(box->width, cell_width);
        EXPECT_EQ(box->height, moon_size);
    }
}

TEST(WebPicture, AStepKeepsThePlaceAndItsLines) {
    console_write_to_standard_error(true);
    web_request request{2027, 1, 1, false, -1, "Asia/Tokyo", std::nullopt};
    request.place = geographic_place{35.68, 139.69};
    ASSERT_EQ(render_web_picture(request), web_shown);
    // The place's sky at the page's evening hour on the zone's clock, as the program draws it.
    EXPECT_EQ(last_web_picture().window_title, "selk \u2014 January 2027, 20:00 Asia/Tokyo");
    EXPECT_EQ(last_picture_rise_set_lines().substr(0, 11), "2027-01-01 ");
    const uint64_t with_place = last_web_picture_hash();

    ASSERT_EQ(step_web_picture(SELK_KEY_RIGHT), web_shown);
    const uint64_t stepped = last_web_picture_hash();
    const std::string stepped_lines = last_picture_rise_set_lines();
    EXPECT_EQ(stepped_lines.substr(0, 11), "2027-02-01 ");
    EXPECT_EQ(std::count(stepped_lines.begin(), stepped_lines.end(), '\n'), 28);

    // The same as February asked for with the place.
    request.month = 2;
    ASSERT_EQ(render_web_picture(request), web_shown);
    EXPECT_EQ(last_web_picture_hash(), stepped);
    EXPECT_EQ(last_picture_rise_set_lines(), stepped_lines);

    // Without the place: the page's own Moons, and no lines.
    request.month = 1;
    request.place.reset();
    ASSERT_EQ(render_web_picture(request), web_shown);
    EXPECT_NE(last_web_picture_hash(), with_place);
    EXPECT_EQ(last_picture_rise_set_lines(), "");
    EXPECT_EQ(last_web_picture().window_title, "selk \u2014 January 2027");
}

}  // namespace
}  // namespace selk
