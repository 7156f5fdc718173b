// Stepping from one month to another while browsing. A page may name a month outside 1-12
// (9314 is the 14th month of 1993); it lays out as the real month it falls on (February 1994),
// and steps go on from that one.
#pragma once

#include <cstdint>

namespace selk {

struct calendar_month_name {
    int16_t year = 0;
    int16_t month = 0;
};

inline constexpr int16_t first_browsable_year = 1;
inline constexpr int16_t last_browsable_year = 9999;

// The real month a year and month fall on: month 0 is December of the year before, month 14
// February of the next.
calendar_month_name real_month(int32_t year, int32_t month);

// The real month of `from` moved by `months` (negative: back), held within January of the first
// browsable year and December of the last; a step that would pass an end stops there.
calendar_month_name step_months(calendar_month_name from, int32_t months);

}  // namespace selk
