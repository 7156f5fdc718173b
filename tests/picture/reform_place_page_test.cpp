// A page of the month of the calendar reform seen from a place: the days that exist, each Moon
// turned as that sky has it at the day's evening, the same Moon as the day has on a page of the
// proleptic Gregorian calendar.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "calendar/local_evening.h"
#include "calendar/month_layout.h"
#include "ephemeris/moon_horizon.h"
#include "picture/calendar_page.h"
#include "picture/day_cell.h"
#include "picture/page_record.h"
#include "support/screen_capture.h"
#include "support/test_machine.h"
#include "support/zone_fixture.h"

namespace selk {
namespace {

using test::captured_screen;

class ReformPlacePage : public test::zone_test {};

constexpr geographic_place rome{41.9, 12.5};
constexpr uint8_t grey = 8;  // a Moon below the horizon

struct drawn_page {
    captured_screen screen;
    page_record page{};  // its cell row gap places the cells
};

// October 1582 as --month draws it with a place and --reform: the long-term Delta T, the page's
// evening hour on the zone's clock.
drawn_page october_1582(calendar_reform reform, std::optional<geographic_place> place) {
    drawn_page drawn;
    test::vm().calendar_year = 1582;
    test::vm().calendar_month = 10;
    drawn.page.delta_t = delta_t_model::long_term;
    drawn.page.calendar = reform;
    drawn.page.local_evening = page_evening;
    drawn.page.place = place;
    int status = -1;
    drawn.screen = test::capture_page(drawn.page, &status);
    EXPECT_EQ(status, 0);
    return drawn;
}

// The colours of the Moon's square of a day's cell, the digit strip left out.
std::vector<uint8_t> moon_square(const drawn_page& drawn, const laid_out_day& day) {
    std::vector<uint8_t> colours;
    const int left = cell_x(day.column) + digit_strip_width;
    const int top = cell_y(drawn.page, day.row);
    for (int y = top; y < top + moon_size; ++y)
        for (int x = left; x < left + moon_size; ++x) colours.push_back(drawn.screen.colour(x, y));
    return colours;
}

TEST_F(ReformPlacePage, DrawsTheDaysThatExistTurnedAsTheGregorianPageDrawsThem) {
    use_zone("Europe/Rome");
    const drawn_page reform = october_1582(calendar_reform::year_1582, rome);
    const drawn_page gregorian = october_1582(calendar_reform::gregorian, rome);
    const drawn_page unturned = october_1582(calendar_reform::year_1582, std::nullopt);
    const month_layout days = reform_month_layout(1582, 10, calendar_reform::year_1582);
    const month_layout gregorian_days = reform_month_layout(1582, 10, calendar_reform::gregorian);
    ASSERT_EQ(days.count, 21);

    int below = 0, turned = 0;
    for (int i = 0; i < days.count; ++i) {
        const laid_out_day& day = days.days[static_cast<std::size_t>(i)];
        SCOPED_TRACE("day " + std::to_string(day.number) + " of the page, day count " + std::to_string(day.day_count));
        // The Gregorian page's cell of the same day: 1-4 Julian are its 11th-14th.
        const laid_out_day* same = nullptr;
        for (int k = 0; k < gregorian_days.count; ++k)
            if (gregorian_days.days[static_cast<std::size_t>(k)].day_count == day.day_count)
                same = &gregorian_days.days[static_cast<std::size_t>(k)];
        ASSERT_NE(same, nullptr);
        EXPECT_EQ(same->number, day.number < 5 ? day.number + 10 : day.number);
        const std::vector<uint8_t> square = moon_square(reform, day);
        EXPECT_EQ(square, moon_square(gregorian, *same));

        // Grey exactly when the Moon is below Rome's horizon at 20:00 there.
        const ut_time_of_day at = ut_of_local_time(day.day_count, page_evening);
        const double jd_ut = day.day_count - 0.5 + (at.hour + at.minute / 60.0 + at.second / 3600.0) / 24.0;
        const bool up = moon_seen_from(rome, jd_ut).up;
        int grey_pixels = 0, other_pixels = 0;
        for (const uint8_t colour : square) (colour == grey ? grey_pixels : other_pixels) += colour != 0;
        EXPECT_EQ(grey_pixels > 0, !up);
        EXPECT_EQ(other_pixels > 0, up);
        below += up ? 0 : 1;
        turned += square != moon_square(unturned, day) ? 1 : 0;
    }
    // Both kinds of day are on the page, and the turns are drawn.
    EXPECT_GT(below, 0);
    EXPECT_LT(below, days.count);
    EXPECT_GE(turned, days.count - 1);
}

}  // namespace
}  // namespace selk
