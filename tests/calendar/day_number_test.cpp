#include "calendar/day_number.h"

#include <gtest/gtest.h>

#include <chrono>

namespace selk {
namespace {

namespace chr = std::chrono;

// Julian Day Number of 1970-01-01, the epoch of std::chrono::sys_days.
constexpr int32_t unix_epoch_day_number = 2440588;

TEST(DayNumber, KnownDates) {
    struct row {
        int16_t year, month, day;
        int32_t expected;
    };
    const row rows[] = {
        {2000, 1, 1, 2451545},
        {1993, 5, 1, 2449109},
        {1970, 1, 1, unix_epoch_day_number},
        {1858, 11, 17, 2400001},  // MJD 0 began at noon of the day before
        {1, 1, 1, 1721426},       // proleptic Gregorian 0001-01-01
        {1, 3, 1, 1721485},
    };
    for (const row& r : rows)
        EXPECT_EQ(day_number(r.year, r.month, r.day), r.expected) << r.year;
}

TEST(DayNumber, MonthsOutsideOneToTwelve) {
    struct row {
        int16_t year, month, same_year, same_month;
    };
    const row same_first_day[] = {
        {1993, 13, 1994, 1},  // month 13 is January of the next year
        {1993, 14, 1994, 2},
        {2000, 0, 1999, 12},  // month 0 is December of the year before
        {1907, -5, 1906, 7},  // moved up by 12 once, in the year before
        {2000, -9, 1999, 3},
    };
    for (const row& r : same_first_day)
        EXPECT_EQ(day_number(r.year, r.month, 1), day_number(r.same_year, r.same_month, 1))
            << r.year << "-" << r.month;
}

TEST(DayNumber, MonthLengthsAndWeekdays) {
    struct row {
        int16_t year, month;
        int32_t length;
        int16_t weekday;  // of the first, 0 = Sunday
    };
    const row rows[] = {
        {2000, 1, 31, 6},  {1993, 5, 31, 6}, {1993, 1, 31, 5}, {2000, 2, 29, 2},
        {2100, 2, 28, 1},  {1993, 2, 28, 1}, {1993, 12, 31, 3}, {2015, 2, 28, 0},
        {2001, 9, 30, 6},  {1900, 2, 28, 4},
        // Month 13 is next January; beyond it the months run on at 30 or 31 days.
        {1993, 13, 31, 6}, {1993, 14, 30, 2},
        {2000, 0, 31, 3},  // December 1999
    };
    for (const row& r : rows) {
        EXPECT_EQ(month_length(r.year, r.month), r.length) << r.year << "-" << r.month;
        EXPECT_EQ(first_weekday(r.year, r.month), r.weekday) << r.year << "-" << r.month;
    }
}

TEST(DayNumber, BeforeTheYearOneTheWeekdayCanBeNegative) {
    // Day numbers below -1 give a truncating remainder of -6..0.
    const int32_t n = day_number(-4800, 3, 1);
    ASSERT_LT(n, -1);
    const int16_t weekday = first_weekday(-4800, 3);
    EXPECT_EQ(weekday, (n + 1) % 7);
    EXPECT_GE(weekday, -6);
    EXPECT_LE(weekday, 0);
}

// Every 16-bit year and every month a yymm argument can give: no month longer than 31 days or
// shorter than 28, and a weekday of 0-6 wherever the day number of the first is -1 or more.
TEST(DayNumber, EveryYearAndMonthGivesAUsablePage) {
    int64_t bad_lengths = 0;
    int64_t bad_weekdays = 0;
    for (int32_t y = INT16_MIN; y <= INT16_MAX; ++y) {
        const auto year = static_cast<int16_t>(y);
        for (int16_t month = -99; month <= 99; ++month) {
            const int32_t length = month_length(year, month);
            if (length < 28 || length > 31) {
                if (++bad_lengths < 10) ADD_FAILURE() << year << "-" << month << ": " << length;
            }
            if (day_number(year, month, 1) >= -1) {
                const int16_t weekday = first_weekday(year, month);
                if (weekday < 0 || weekday > 6) {
                    if (++bad_weekdays < 10) ADD_FAILURE() << year << "-" << month << ": " << weekday;
                }
            }
        }
    }
    EXPECT_EQ(bad_lengths, 0);
    EXPECT_EQ(bad_weekdays, 0);
}

// The proleptic Gregorian calendar of the standard library over the years 1 to 9999: the
// day number of every day is its Julian Day Number, and every month has the library's length
// and first weekday.
TEST(DayNumber, AgreesWithTheStandardCalendar) {
    int64_t failures = 0;
    for (int16_t y = 1; y <= 9999; ++y) {
        for (int16_t m = 1; m <= 12; ++m) {
            const chr::year_month ym{chr::year{y}, chr::month{static_cast<unsigned>(m)}};
            const chr::sys_days first{ym / 1};
            const unsigned last_day = unsigned{chr::year_month_day_last{ym / chr::last}.day()};
            const auto expected_weekday = static_cast<int16_t>(chr::weekday{first}.c_encoding());
            if (month_length(y, m) != static_cast<int32_t>(last_day) ||
                first_weekday(y, m) != expected_weekday) {
                if (++failures < 10)
                    ADD_FAILURE() << y << "-" << m << ": " << month_length(y, m) << " days from "
                                  << first_weekday(y, m) << ", expected " << last_day << " from "
                                  << expected_weekday;
            }
            for (int16_t d = 1; d <= static_cast<int16_t>(last_day); ++d) {
                const chr::sys_days day = first + chr::days{d - 1};
                const auto expected =
                    static_cast<int32_t>(day.time_since_epoch().count()) + unix_epoch_day_number;
                if (day_number(y, m, d) != expected && ++failures < 10)
                    ADD_FAILURE() << y << "-" << m << "-" << d << ": " << day_number(y, m, d)
                                  << ", expected " << expected;
            }
        }
    }
    EXPECT_EQ(failures, 0);
}

}  // namespace
}  // namespace selk
