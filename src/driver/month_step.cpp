/*
 * Turns a year and month into one running count of months, so that stepping is plain addition and
 * an out-of-range month carries into the year by itself.
 */
#include "driver/month_step.h"

#include <algorithm>

namespace selk {
namespace {

// Months counted from January of the year 0.
int64_t month_index(int64_t year, int64_t month) { return year * 12 + (month - 1); }

calendar_month_name from_index(int64_t index) {
    // Rounds down for negative counts too, where plain division would round towards zero: -1 gives
    // year -1, month 12. Month 14 of 1993 is 23929, which gives 1994 and month 2.
    const int64_t year = index >= 0 ? index / 12 : -((-index + 11) / 12);
    return {static_cast<int16_t>(year), static_cast<int16_t>(index - year * 12 + 1)};
}

}  // namespace

calendar_month_name real_month(int32_t year, int32_t month) { return from_index(month_index(year, month)); }

calendar_month_name step_months(calendar_month_name from, int32_t months) {
    const int64_t first = month_index(first_browsable_year, 1);
    const int64_t last = month_index(last_browsable_year, 12);
    const int64_t index = month_index(from.year, from.month) + months;
    return from_index(std::clamp(index, first, last));
}

}  // namespace selk
