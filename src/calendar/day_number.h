// Integer day numbers for the calendar grid.
#pragma once

#include <cstdint>

namespace selk {

// Consecutive day count of a Gregorian date: for dates from the year 1 on, the Julian Day Number
// (2000-01-01 is 2451545). Months below 3, 0 and negatives included, count as months 13 and 14 of
// the year before, once; months above 12 run on at 30 or 31 days. Any 16-bit input is accepted;
// before the year 1 the truncation toward zero makes the count depart from the Julian Day Number.
int32_t day_number(int16_t year, int16_t month, int16_t day);

// Days from the first of this month to the first of month + 1 (16-bit, wrapping): 28-31 for
// every year and every month -99 to 99.
int32_t month_length(int16_t year, int16_t month);

// Weekday of the first of the month, 0 = Sunday to 6 = Saturday wherever its day number is -1
// or more; -6 to -1 below that (dates before the year 1).
int16_t first_weekday(int16_t year, int16_t month);

}  // namespace selk
