// Stepping from one month to another while browsing, and the months of a poster's pages. A page
// may name a month outside 1-12 (9314 is the 14th month of 1993); it lays out as the real month
// it falls on (February 1994), and steps and later pages go on from that one.
#pragma once

#include <cstdint>
#include <optional>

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

// Where a browse step of `months` (negative: back) from the picture starting at `from` leads:
// the real month of `from` moved by that many. Nothing when that lies outside January of the
// first browsable year to December of the last while `from` lies inside: a step that cannot
// move does nothing, so that a step back always undoes a step on. From a month outside the range
// (a page an odd yymm argument names) a step lands on the nearer end.
std::optional<calendar_month_name> step_months(calendar_month_name from, int32_t months);

// The month of page `index` of a picture whose first page is `first`: the first as named, the
// others the real months after it. Nothing for a later page outside the browsable range, which
// stays a black place.
std::optional<calendar_month_name> month_of_page(calendar_month_name first, int index);

}  // namespace selk
