// Integer day numbers: the Julian Day Number of a Gregorian date, counted with the year
// beginning in March so that the leap day falls at the end of the counted year.

#include "calendar/day_number.h"

#include "calendar/fixed_width.h"

namespace selk {
namespace {

inline constexpr double century_day_count = 36524.25;  // days per Gregorian century
inline constexpr double year_day_count = 365.25;       // days per year within a century
inline constexpr double month_day_count = 30.6;        // days per March-based month
inline constexpr int32_t day_number_offset = 1720997;  // makes 2000-01-01 day 2451545

// The double nearest to 30.6 lies just above it, so the month counts that end on a whole
// number of days are never truncated one day short.
static_assert(month_day_count * 5 == 153.0 && month_day_count * 10 == 306.0 &&
              month_day_count * 15 == 459.0);

}  // namespace

int32_t day_number(int16_t year, int16_t month, int16_t day) {
    // January and February, and every month below them, count once as months 13 and 14 of
    // the year before. The shifted year is carried in 32 bits, so that January of -32768 counts
    // back into -32769 instead of wrapping round to 32767; its century still fits 16 bits.
    int32_t y = year;
    int32_t m = month;
    if (m < 3) {
        m = m + 12;
        y = y - 1;
    }
    const int32_t century = y / 100;                   // truncated toward zero, -328..327
    const int32_t year_in_century = y - 100 * century;  // -99..99, with the sign of the year

    const int32_t century_days = truncate_to_int32(century_day_count * century);
    const int32_t year_days = truncate_to_int32(year_day_count * year_in_century);
    const int32_t month_days = truncate_to_int32(month_day_count * (m + 1));

    // At most about 1.4e7 in magnitude; the sum wraps in 32 bits all the same.
    int32_t n = wrapping_add(century_days, year_days);
    n = wrapping_add(n, month_days);
    n = wrapping_add(n, day);
    return wrapping_add(n, day_number_offset);
}

int32_t month_length(int16_t year, int16_t month) {
    // December asks for month 13, which is 1 January of the next year.
    return wrapping_sub(day_number(year, wrap_to_int16(month + 1), 1), day_number(year, month, 1));
}

int16_t first_weekday(int16_t year, int16_t month) {
    const int32_t n = wrapping_add(day_number(year, month, 1), 1);
    // Truncating remainder: 0-6 for n >= 0, -6..0 below.
    return static_cast<int16_t>(n % 7);
}

}  // namespace selk
