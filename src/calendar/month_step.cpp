/*
 * Maps year and month to one running month index, so that steps, range tests and year ends become
 * integer arithmetic, then maps the result back to a month of 1-12.
 */
#include "calendar/month_step.h"

#include <algorithm>

namespace selk {
namespace {

// Months counted from January of the year 0.
int64_t month_index(int64_t year, int64_t month) { return year * 12 + (month - 1); }

calendar_month_name from_index(int64_t index) {
    // Rounds down for negative indexes, where plain division would truncate toward zero: -1 gives
    // year -1 and month -1 + 12 + 1 = 12.
    const int64_t year = index >= 0 ? index / 12 : -((-index + 11) / 12);
    return {static_cast<int16_t>(year), static_cast<int16_t>(index - year * 12 + 1)};
}

constexpr int64_t first_index = first_browsable_year * int64_t{12};
constexpr int64_t last_index = last_browsable_year * int64_t{12} + 11;

bool in_range(int64_t index) { return index >= first_index && index <= last_index; }

}  // namespace

calendar_month_name real_month(int32_t year, int32_t month) { return from_index(month_index(year, month)); }

std::optional<calendar_month_name> step_months(calendar_month_name from, int32_t months) {
    const int64_t start = month_index(from.year, from.month);
    const int64_t index = start + months;
    if (in_range(index)) return from_index(index);
    // The target is out of range here: a start inside the range refuses the step, one outside is
    // clamped.
    if (in_range(start)) return std::nullopt;
    return from_index(std::clamp(index, first_index, last_index));
}

std::optional<calendar_month_name> month_of_page(calendar_month_name first, int index) {
    if (index == 0) return first;
    const int64_t page = month_index(first.year, first.month) + index;
    if (!in_range(page)) return std::nullopt;
    return from_index(page);
}

}  // namespace selk
