#include "calendar/time_argument.h"

#include "calendar/day_number.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>

namespace selk {
namespace {

// Delta T in seconds that time_argument applied, recovered from T.
double applied_delta_t(astro_date date, astro_time time) {
    const double t = time_argument(date, time);
    const double days = t * 36525.0 - (julian_date_at_0h(date) - 2451545.0);
    return days * 86400.0 - (time.hour * 3600.0 + time.minute * 60.0 + time.second);
}

TEST(TimeArgument, JulianDatesAtZeroHours) {
    struct row {
        astro_date date;
        double expected;
    };
    const row rows[] = {
        {{1999, 12, 31}, 2451543.5}, {{2000, 1, 1}, 2451544.5},  {{2000, 2, 29}, 2451603.5},
        {{2000, 3, 1}, 2451604.5},   {{1900, 2, 28}, 2415078.5}, {{1900, 3, 1}, 2415079.5},
        {{1950, 1, 1}, 2433282.5},   {{2049, 12, 31}, 2469806.5},
        // The month counts that end on whole days: months + 1 = 5, 10 and 15.
        {{2001, 4, 1}, 2452000.5},   {{2001, 9, 1}, 2452153.5},  {{2001, 2, 1}, 2451941.5},
        // A day of 0 is the last of the month before.
        {{2000, 3, 0}, 2451603.5},
    };
    for (const row& r : rows)
        EXPECT_EQ(julian_date_at_0h(r.date), r.expected)
            << r.date.year << "-" << int{r.date.month} << "-" << int{r.date.day};
}

TEST(TimeArgument, DeltaTModels) {
    EXPECT_EQ(delta_t_polynomial_seconds(0.0), -0.000029 * 86400.0);
    EXPECT_NEAR(delta_t_polynomial_seconds(0.5), 28.301, 5e-4);
    EXPECT_NEAR(delta_t_polynomial_seconds(0.759959), 46.519, 5e-4);
    EXPECT_EQ(delta_t_linear_seconds(1990), 58.0);
    EXPECT_EQ(delta_t_linear_seconds(2000), 66.0);
    EXPECT_NEAR(delta_t_linear_seconds(2049), 105.2, 1e-12);
    // The year difference is a 16-bit quantity and wraps: -32768 - 1990 is 30778.
    EXPECT_NEAR(delta_t_linear_seconds(INT16_MIN), 30778 * 0.8 + 58.0, 1e-9);
}

TEST(TimeArgument, SwitchOfTheDeltaTModel) {
    struct row {
        astro_date date;
        double delta_t;  // seconds
    };
    const row rows[] = {
        {{1950, 1, 1}, 28.301},   // polynomial at t = 0.5
        {{1975, 12, 31}, 46.519}, // last day of the polynomial
        {{1976, 1, 1}, 46.8},     // the linear law, though the day count puts January in 1975
        {{1976, 2, 29}, 46.8},
        {{1990, 6, 1}, 58.0},
        {{2000, 1, 1}, 66.0},
        {{2049, 12, 31}, 105.2},
    };
    for (const row& r : rows) {
        EXPECT_NEAR(applied_delta_t(r.date, {11, 0, 0.0f}), r.delta_t, 5e-4)
            << r.date.year << "-" << int{r.date.month} << "-" << int{r.date.day};
        // The polynomial's argument is taken at 0h: the time of day does not change Delta T.
        EXPECT_NEAR(applied_delta_t(r.date, {23, 59, 59.0f}), r.delta_t, 5e-4);
    }
}

TEST(TimeArgument, CenturiesFromJ2000) {
    EXPECT_DOUBLE_EQ(time_argument({2000, 1, 1}, {11, 0, 0.0f}), (11 + 66.0 / 3600 - 12) / 876600);
    EXPECT_NEAR(time_argument({2000, 1, 1}, {11, 0, 0.0f}), -1.11986e-6, 1e-11);
    EXPECT_NEAR(time_argument({1992, 6, 15}, {11, 0, 0.0f}), -0.0754563, 1e-7);
    EXPECT_NEAR(time_argument({1950, 1, 1}, {11, 0, 0.0f}), -0.49999, 1e-5);
    EXPECT_NEAR(time_argument({2049, 12, 31}, {11, 0, 0.0f}), 0.49999, 1e-5);
    // Just before J2000.0 (12:00 TT, 11:58:54 UT) T is negative, just after it positive.
    EXPECT_LT(time_argument({2000, 1, 1}, {11, 58, 53.0f}), 0.0);
    EXPECT_GT(time_argument({2000, 1, 1}, {11, 58, 55.0f}), 0.0);
}

TEST(TimeArgument, FieldsBeyondTheirRangeCarryOn) {
    struct row {
        astro_date date;
        astro_time time;
        astro_date same_date;
        astro_time same_time;
    };
    const row rows[] = {
        {{2000, 3, 1}, {24, 0, 0.0f}, {2000, 3, 2}, {0, 0, 0.0f}},     // hour 24
        {{2000, 3, 1}, {0, -30, 0.0f}, {2000, 2, 29}, {23, 30, 0.0f}}, // negative minutes
        {{2000, 3, 1}, {1, 0, -60.0f}, {2000, 3, 1}, {0, 59, 0.0f}},   // negative seconds
        {{2000, 3, 0}, {6, 0, 0.0f}, {2000, 2, 29}, {6, 0, 0.0f}},     // day 0
        // A local evening hour in UT: from 15:56 ahead of UT to 15:56 behind it.
        {{2024, 1, 15}, {25, 0, 0.0f}, {2024, 1, 16}, {1, 0, 0.0f}},
        {{2024, 1, 15}, {39, 55, 0.0f}, {2024, 1, 16}, {15, 55, 0.0f}},
        {{2024, 1, 15}, {-10, 30, 0.0f}, {2024, 1, 14}, {14, 30, 0.0f}},
        {{2024, 3, 1}, {-16, 4, 0.0f}, {2024, 2, 29}, {8, 4, 0.0f}},
    };
    for (const row& r : rows)
        EXPECT_NEAR(time_argument(r.date, r.time), time_argument(r.same_date, r.same_time), 1e-15);
}

// The real Julian date at 0h is the integer day number less one half, for every day of the
// years 1 to 9999.
TEST(TimeArgument, JulianDateAgreesWithTheDayNumber) {
    namespace chr = std::chrono;
    int64_t failures = 0;
    for (int16_t y = 1; y <= 9999; ++y) {
        for (int8_t m = 1; m <= 12; ++m) {
            const chr::year_month ym{chr::year{y}, chr::month{static_cast<unsigned>(m)}};
            const auto last = static_cast<int8_t>(unsigned{(ym / chr::last).day()});
            for (int8_t d = 1; d <= last; ++d) {
                const double jd0 = julian_date_at_0h({y, m, d});
                if (jd0 + 0.5 != day_number(y, m, d) && ++failures < 10)
                    ADD_FAILURE() << y << "-" << int{m} << "-" << int{d} << ": " << jd0;
            }
        }
    }
    EXPECT_EQ(failures, 0);
}

// Every 16-bit year with every month a yymm argument can give: the two day counts agree, and
// T stays finite, even where the polynomial is far outside the years it was made for.
TEST(TimeArgument, EveryYearAndMonth) {
    int64_t failures = 0;
    for (int32_t y = INT16_MIN; y <= INT16_MAX; ++y) {
        const auto year = static_cast<int16_t>(y);
        for (int8_t month = -99; month <= 99; ++month) {
            const astro_date date{year, month, 1};
            const double jd0 = julian_date_at_0h(date);
            const double t = time_argument(date, {INT8_MIN, INT8_MAX, -32768.0f});
            if ((jd0 + 0.5 != day_number(year, month, 1) || !std::isfinite(t)) && ++failures < 10)
                ADD_FAILURE() << year << "-" << int{month} << ": " << jd0 << ", T " << t;
        }
    }
    EXPECT_EQ(failures, 0);
}

}  // namespace
}  // namespace selk
