// The days a calendar page lays out: each day's number, its place in the grid, and the date and
// day count its Moon is computed for.
#pragma once

#include <array>
#include <cstdint>

#include "calendar/calendar_reform.h"

namespace selk {

struct laid_out_day {
    int16_t number = 0;  // the day of the month the cell shows
    int16_t column = 0;  // 0 = Sunday ... 6 = Saturday (below 0 for the page's own days before the year 1)
    int16_t row = 0;     // grid row from 0
    // The date handed to the Moon's computation: the proleptic Gregorian date of the day, as the
    // time argument reads dates; for the page's own days the month as named.
    int16_t moon_year = 0;
    int16_t moon_month = 0;
    int16_t moon_day = 0;
    int32_t day_count = 0;  // the day's count for the local evening (the Julian Day Number)
};

struct month_layout {
    std::array<laid_out_day, 31> days{};
    int count = 0;
};

// The page's own arithmetic (day_number.h) for any year and month: every day from 1 to the
// month's length, from the column of first_weekday on.
month_layout own_month_layout(int16_t year, int16_t month);

// A real month (1-12) of the years 1-9999 in the reform's calendar: the days that exist, with
// their own numbers and weekdays, and nothing where dropped days would be.
month_layout reform_month_layout(int16_t year, int16_t month, calendar_reform reform);

}  // namespace selk
