/*
 * Fills a month's day cells in date order, under the page's own arithmetic or a reform calendar,
 * taking a weekday for the first day only and letting a shared helper carry column and row from
 * cell to cell.
 */
#include "calendar/month_layout.h"

#include "calendar/day_number.h"
#include "calendar/fixed_width.h"

namespace selk {
namespace {

constexpr int16_t days_per_week = 7;

// The next cell's place: on to the right, and to the next row after Saturday.
void advance(int16_t& column, int16_t& row) {
    // A column that starts below 0 climbs through 0 to 6 before the row moves on.
    if (++column == days_per_week) {
        column = 0;
        ++row;
    }
}

}  // namespace

month_layout own_month_layout(int16_t year, int16_t month) {
    month_layout layout;
    const int32_t length = month_length(year, month);
    const int32_t first = day_number(year, month, 1);
    int16_t column = first_weekday(year, month);
    int16_t row = 0;
    for (int16_t day = 1; day <= length; ++day) {
        layout.days[static_cast<std::size_t>(layout.count++)] = {
            day, column, row, year, month, day, wrapping_add(first, day - 1)};
        advance(column, row);
    }
    return layout;
}

month_layout reform_month_layout(int16_t year, int16_t month, calendar_reform reform) {
    month_layout layout;
    const int64_t first = first_day_of_month(year, month, reform);
    const int64_t end = end_day_of_month(year, month, reform);
    // Day numbers count from a Monday (day 0): day + 1 is 0 on Sundays.
    auto column = static_cast<int16_t>((first + 1) % days_per_week);
    int16_t row = 0;
    // The count test stops a longer span from writing past the array.
    for (int64_t day = first; day < end && layout.count < static_cast<int>(layout.days.size()); ++day) {
        // Where the reform drops dates, shown.day jumps while day still rises by one, so the
        // weekday columns run on without a gap.
        const civil_date shown = date_of_day(day, reform);
        const civil_date moon = gregorian_date_of(day);
        layout.days[static_cast<std::size_t>(layout.count++)] = {
            static_cast<int16_t>(shown.day),  column,
            row,
            static_cast<int16_t>(moon.year),  static_cast<int16_t>(moon.month),
            static_cast<int16_t>(moon.day),   static_cast<int32_t>(day)};
        advance(column, row);
    }
    return layout;
}

}  // namespace selk
